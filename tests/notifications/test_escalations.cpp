// Reading the timeline's escalations, the ack path, and the sheet that shows them.

#include "native/escalations/escalation_repository.h"
#include "support/clipped_text.h"
#include "support/pass_by_pass_wait.h"
#include "theme/tarvo_palette.h"
#include "ui/escalation/escalation_inbox_sheet.h"
#include "ui/focus_chain.h"
#include "ui/overlay_focus.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <qcorotask.h>

using namespace tarvo;

namespace {

// Puts the comma before each entry but the first, so the body has no trailing comma: a count of 2
// gives entries e0 and e1 with one comma between them, and 0 gives an empty list. Each entry has
// just an id and a preview, which leaves the other fields to the parser's defaults.
QByteArray manyItems(int count) {
    QByteArray body = R"({"items":[)";
    for (int i = 0; i < count; ++i) {
        if (i)
            body += ',';
        body += R"({"id":"e)" + QByteArray::number(i) + R"(","bodyPreview":"x"})";
    }
    return body + "]}";
}

// A slug of nullopt means no channel at all, which the sheet shows differently from a named one.
// The actor label is not a parameter: it stays at the struct's own default until a test sets it.
EscalationItem item(QString id, std::optional<QString> slug, QString preview = {}) {
    EscalationItem i;
    i.id = std::move(id);
    i.channelSlug = std::move(slug);
    i.bodyPreview = std::move(preview);
    return i;
}

// `count` escalations from "Hermes 0", "Hermes 1"… in ops; every third has four lines of
// preview, the others one, so cards differ in height.
QList<EscalationItem> waiting(int count) {
    QList<EscalationItem> list;
    for (int i = 0; i < count; ++i) {
        // The remainder is 0 for 0, 3, 6 and so on, and those get the sentence twenty times over.
        // With a count of 1000 both ends of the list, 0 and 999, are tall cards, since 999 divides
        // by three.
        list << item(QStringLiteral("e%1").arg(i), QStringLiteral("ops"),
                     i % 3 ? QStringLiteral("The export stalled again")
                           : QStringLiteral("The export stalled again ").repeated(20));
        // This number is what itemNumber() reads back from a card or button, so the wording
        // "Hermes n" has to stay in step with the pattern there.
        list.last().actorLabel = QStringLiteral("Hermes %1").arg(i);
    }
    return list;
}

// Shows the sheet with every ack taken; `acked` collects them.
QCoro::Task<> showAcking(QWidget* on, QList<EscalationItem> list, QList<EscalationItem>* acked) {
    // Kept as a local of this coroutine, so the callback stays alive in its frame for as long as
    // the sheet is awaited. `acked` is a bare pointer to the caller's list, which has to outlive
    // any ack made through the sheet.
    const EscalationInboxSheet::AckAction onAck =
        [acked](const EscalationItem& i) -> QCoro::Task<bool> {
        *acked << i;
        // The answer comes without waiting, so an ack is never refused in the tests that open the
        // sheet this way.
        co_return true;
    };
    // The wait lasts until the sheet is gone. Callers that drop the returned task still get the
    // sheet, because a QCoro task starts running at the call and goes on when its handle is
    // discarded. The last argument, the open action, is left empty.
    co_await EscalationInboxSheet::showIfNeeded(on, list, TarvoPalette::night(), onAck, {});
}

// Which escalation a card (or a control on it) is for: n of "Hermes n".
int itemNumber(const QWidget* widget) {
    // Static, so the pattern is compiled once although the order check calls this for each card
    // and each tab stop.
    static const QRegularExpression number(QStringLiteral("Hermes (\\d+)"));
    // A card is read through its actor label and a control through its accessible name, as in
    // "Open escalation from Hermes 40 in ops", which gives 40. The const_cast is there because the
    // accessibility query takes a non-const object.
    const QString name =
        widget->objectName() == QStringLiteral("tarvo.escalations.card")
            ? widget->findChild<QLabel*>(QStringLiteral("tarvo.escalations.actor"))->text()
            : QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget))
                  ->text(QAccessible::Name);
    // A name with no number in it, such as "Later", gives -1, which can't collide with a real item
    // because those count from 0.
    const QRegularExpressionMatch match = number.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Null means the card is not built at present, which is normal in a long list. inView() accepts
// that null, but a caller that looks for a button on the card must have brought it into being
// first.
QWidget* cardFor(QWidget* sheet, int number) {
    for (QWidget* card : sheet->findChildren<QWidget*>(QStringLiteral("tarvo.escalations.card"))) {
        if (itemNumber(card) == number)
            return card;
    }
    return nullptr;
}

bool inView(QScrollArea* scroll, QWidget* widget) {
    // The ancestor test has to come before mapTo(), which requires its target to be a parent of
    // the widget. A null widget counts as out of view, so a polling test can go on trying until
    // the card exists.
    if (!widget || !widget->isVisible() || !scroll->viewport()->isAncestorOf(widget))
        return false;
    const QRect rect(widget->mapTo(scroll->viewport(), QPoint()), widget->size());
    // The whole widget must fit: in a viewport 400 high, a card 60 high at y 380 is not in view
    // although its top shows.
    return scroll->viewport()->rect().contains(rect);
}

// The built cards stand in item order, top to bottom, none over another, and Tab visits them in
// that order.
void checkListOrder(QWidget* sheet) {
    QList<QWidget*> cards = sheet->findChildren<QWidget*>(QStringLiteral("tarvo.escalations.card"));
    // findChildren() follows the object tree, not the screen, and a card built later can belong
    // higher up. Sorting by number first makes the next loop a check of position alone.
    std::sort(cards.begin(), cards.end(),
              [](QWidget* a, QWidget* b) { return itemNumber(a) < itemNumber(b); });
    // bottom() is the last row inside a rectangle, so a card at y 0 with height 50 has bottom 49:
    // the next may start at 50 but not at 49. Numbers may jump between neighbours, as only built
    // cards are compared. A failed QVERIFY2 leaves this helper but not the test that called it.
    for (qsizetype i = 1; i < cards.size(); ++i)
        QVERIFY2(cards[i]->y() > cards[i - 1]->geometry().bottom(),
                 qPrintable(cards[i]->findChild<QLabel*>()->text()));
    // Starts below any real number so that item 0 passes.
    int last = -1;
    for (QWidget* stop : tabStops(sheet)) {
        const int number = itemNumber(stop);
        // Stops that belong to no item, such as "Later", have no place in the order.
        if (number < 0)
            continue;
        // Equal numbers are allowed because a card has two stops, Open and Ack: a sound sequence
        // runs 0, 0, 1, 1, 2, 2.
        QVERIFY2(number >= last, qPrintable(QString::number(number)));
        last = number;
    }
}

} // namespace

// Most of the sheet tests follow one pattern: start showIfNeeded() in a coroutine without awaiting
// it, find the sheet as a child of the host, drive it with real mouse and key events, then see
// whether the wait ended. The slots ending in _data feed rows to the test of the same name.
// Widgets are looked up by object name, so those names are part of what is checked here.
class EscalationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two kinds of bad input are told apart. An entry that is no object or has no id is passed
    // over and its neighbours stay, while an id or createdAt of the wrong type costs the whole
    // list, good entries included.
    void parse_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no items member") << QByteArray("{}") << QStringList();
        QTest::newRow("items null") << QByteArray(R"({"items":null})") << QStringList();
        // Of six entries two remain: "a", whose empty ackedAt counts as not acknowledged, and "c",
        // whose ackedAt is null. "b" has a stamp, the third has no id, and 7 and "s" are not
        // objects.
        QTest::newRow("acked empty is shown, stamped is not, no id is not")
            << QByteArray(R"({"items":[{"id":"a","ackedAt":""},{"id":"b","ackedAt":"2026-12-01"},)"
                          R"({"bodyPreview":"x"},{"id":"c","ackedAt":null},7,"s"]})")
            << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("createdAt a number empties all")
            << QByteArray(R"({"items":[{"id":"a"},{"id":"b","createdAt":1}]})") << QStringList();
        QTest::newRow("id a number empties all")
            << QByteArray(R"({"items":[{"id":"a"},{"id":2}]})") << QStringList();
        QTest::newRow("items an object") << QByteArray(R"({"items":{"id":"a"}})") << QStringList();
        QTest::newRow("a list at the top") << QByteArray(R"([{"id":"a"}])") << QStringList();
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringList();
    }

    // value_or() turns a missing result into an empty list, so these rows don't tell "could not be
    // parsed" from "nothing waiting". The two tests below check that a result is present.
    void parse() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QStringList got;
        for (const EscalationItem& i :
             EscalationRepository::parseUnacked(body).value_or(QList<EscalationItem>{}))
            got << i.id;
        QCOMPARE(got, ids);
    }

    // The createdAt here is no date at all, just a string, and the item is still taken: the parser
    // asks for the type, not the format. Without a channel the place line falls back to
    // "^escalation".
    void defaultsOfAnItem() {
        const auto items =
            EscalationRepository::parseUnacked(R"({"items":[{"id":"a","createdAt":"t"}]})");
        QVERIFY(items);
        QCOMPARE(items->size(), 1);
        QCOMPARE(items->first().actorLabel, QStringLiteral("Someone"));
        QCOMPARE(items->first().bodyPreview, QString());
        QVERIFY(!items->first().channelSlug);
        QCOMPARE(EscalationInboxSheet::placeLine(items->first()), QStringLiteral("^escalation"));
    }

    // A list this long comes through complete, with no cap or paging on the parser's side.
    void tenThousandItems() {
        const auto items = EscalationRepository::parseUnacked(manyItems(10000));
        QVERIFY(items);
        QCOMPARE(items->size(), 10000);
    }

    // The id is encoded as a single path segment, so whatever it contains, the path keeps its
    // shape of timeline, id, ack. A hyphen passes unchanged, but dots are encoded as well as the
    // reserved characters.
    void ackPath_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "esc-1"
                               << "/api/v1/timeline/esc-1/ack";
        // Left plain, these dots would be a step to the parent under the URL rules, turning
        // /api/v1/timeline/../ack into /api/v1/ack.
        QTest::newRow("dots") << ".."
                              << "/api/v1/timeline/%2E%2E/ack";
        QTest::newRow("slash and query") << "../a?b#c"
                                         << "/api/v1/timeline/%2E%2E%2Fa%3Fb%23c/ack";
        // Encoding works on UTF-8 bytes, so the euro sign becomes three escapes, E2 82 AC, and the
        // space is %20 rather than a plus.
        QTest::newRow("space and unicode") << "a b€"
                                           << "/api/v1/timeline/a%20b%E2%82%AC/ack";
    }

    void ackPath() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(EscalationRepository::ackPath(id), path);
    }

    void noRequestWithoutIdentity() {
        // No e-mail and no user id: the empty list at once, nothing asked.
        EscalationRepository repository;
        QVERIFY(QCoro::waitFor(repository.fetchUnacked(std::nullopt, QString()))->isEmpty());
    }

    void sheet() {
        QWidget host;
        host.resize(880, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QList<EscalationItem> acked, opened;
        // The 2000 letters have no space between them, so the preview can't rely on word breaks to
        // wrap or to be cut. The second item has no channel and a preview of one line, the
        // opposite case on both counts.
        const QList<EscalationItem> items{
            item(QStringLiteral("a"), QStringLiteral("ops"), QString(2000, u'w')),
            item(QStringLiteral("b"), std::nullopt, QStringLiteral("short"))};
        // Set once showIfNeeded() returns, so it tells whether the caller is still being kept
        // waiting.
        bool done = false;
        // The server takes the first ack of "a" only after one refusal.
        bool acceptAcks = false;
        // Arguments, not captures: a coroutine lambda's captures are gone once it first waits.
        [](QWidget* on, QList<EscalationItem> list, QList<EscalationItem>* a,
           QList<EscalationItem>* o, bool* accept, bool* finished) -> QCoro::Task<> {
            // Both callbacks are locals of the coroutine and hold copies of its pointer
            // parameters, so they last as long as the sheet may call them.
            const EscalationInboxSheet::AckAction onAck =
                [a, accept](const EscalationItem& i) -> QCoro::Task<bool> {
                *a << i;
                // The flag is read at each call, so changing acceptAcks later changes the next
                // answer without reopening the sheet.
                co_return *accept;
            };
            const EscalationInboxSheet::ItemAction onOpen = [o](const EscalationItem& i) {
                *o << i;
            };
            co_await EscalationInboxSheet::showIfNeeded(on, list, TarvoPalette::night(), onAck,
                                                        onOpen);
            *finished = true;
        }(&host, items, &acked, &opened, &acceptAcks, &done);
        // No polling is needed: the coroutine runs at once up to its first wait, and by then the
        // sheet is already a child of the host.
        auto* sheet = host.findChild<EscalationInboxSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("tarvo.escalations.count"))->text(),
                 QStringLiteral("2 need you — louder than a soft mention"));
        const auto cards = sheet->findChildren<QWidget*>(QStringLiteral("tarvo.escalations.card"));
        QCOMPARE(cards.size(), 2);
        auto* panel = sheet->findChild<QWidget*>(QStringLiteral("tarvo.escalations.panel"));
        // The panel's height follows the host's: 600 times 0.72 is 432.
        QCOMPARE(panel->height(), int(600 * 0.72));
        const auto places = sheet->findChildren<QLabel*>(QStringLiteral("tarvo.escalations.place"));
        QCOMPARE(places[0]->text(), QStringLiteral("~ops"));
        QCOMPARE(places[1]->text(), QStringLiteral("^escalation"));
        // A long preview stops at four lines.
        auto* preview = cards[0]->findChild<QLabel*>(QStringLiteral("tarvo.escalations.preview"));
        // Four lines have three breaks between them. The breaks are in the label's text itself,
        // and the text may be cut only once the width is known, hence the polling.
        QTRY_VERIFY(preview->text().count(u'\n') <= 3);
        QVERIFY(preview->text().endsWith(QChar(0x2026)));
        // An empty string means that no label was found cut off.
        QCOMPARE(test::firstClippedText(sheet), QString());

        // A refused ack says so on its card and can be tried again; a taken one marks the card
        // and lowers the count. The card stays.
        auto* ack = cards[0]->findChild<QPushButton*>(QStringLiteral("tarvo.escalations.ack"));
        auto* outcome = cards[0]->findChild<QLabel*>(QStringLiteral("tarvo.escalations.outcome"));
        QTest::mouseClick(ack, Qt::LeftButton);
        QTRY_VERIFY(outcome->isVisible());
        QCOMPARE(outcome->text(), QStringLiteral("Could not acknowledge — try again"));
        // The button has to come back after a refusal, or the second click below would do nothing.
        QVERIFY(ack->isEnabled());
        acceptAcks = true;
        QTest::mouseClick(ack, Qt::LeftButton);
        QTRY_COMPARE(ack->text(), QStringLiteral("Acknowledged"));
        // `acked` records each request, not each success: the refused one and the accepted one are
        // both for "a".
        QCOMPARE(acked.size(), 2);
        QVERIFY(!ack->isEnabled());
        QVERIFY(!outcome->isVisible());
        // The refusal left the number alone. It falls from 2 to 1 only with the accepted ack,
        // though both cards are still in the list.
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("tarvo.escalations.count"))->text(),
                 QStringLiteral("1 need you — louder than a soft mention"));
        // A further click on the disabled button sends no third request.
        QTest::mouseClick(ack, Qt::LeftButton);
        QCOMPARE(acked.size(), 2);
        // A click near the sheet's corner, away from its buttons, does not dismiss it, and the
        // acknowledged card is still among the two.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->findChildren<QWidget*>(QStringLiteral("tarvo.escalations.card")).size(), 2);
        QVERIFY(!done);
        // "Later" closes it and the wait ends.
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("tarvo.escalations.later")),
                          Qt::LeftButton);
        QVERIFY(test::waitPassByPass([&] { return done; }));
        // Polled apart from `done`, because the wait may end before the sheet object itself is
        // deleted.
        QTRY_VERIFY(!host.findChild<EscalationInboxSheet*>());
        // Neither acknowledging nor "Later" runs the open action.
        QVERIFY(opened.isEmpty());
    }

    // The sheet is modal for the keyboard too: Tab never reaches the controls behind it (a
    // banner, the title bar), Escape closes it from any of its controls, and focus goes back.
    void sheetKeepsTheKeyboard() {
        QWidget host;
        host.resize(800, 600);
        auto* behind = new QPushButton(QStringLiteral("Behind"), &host);
        auto* titleBar = new QPushButton(QStringLiteral("Title bar"), &host);
        titleBar->move(0, 40);
        int behindClicks = 0;
        // Both buttons share one counter, so a single stray key or click getting through to either
        // shows up in the last check.
        for (QPushButton* button : {behind, titleBar})
            connect(button, &QPushButton::clicked, this, [&] { ++behindClicks; });
        host.show();
        // The window must be active, not merely exposed, because QApplication::focusWidget() is
        // null while the application has no active window.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // This is the focus the sheet has to remember and give back when it closes.
        behind->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), behind);

        EscalationItem first =
            item(QStringLiteral("a"), QStringLiteral("ops"), QStringLiteral("x"));
        first.actorLabel = QStringLiteral("Hermes");
        EscalationItem second = item(QStringLiteral("b"), std::nullopt, QStringLiteral("y"));
        second.actorLabel = QStringLiteral("Ada");
        bool done = false;
        [](QWidget* on, QList<EscalationItem> list, bool* finished) -> QCoro::Task<> {
            co_await EscalationInboxSheet::showIfNeeded(on, list, TarvoPalette::night(), {}, {});
            *finished = true;
        }(&host, {first, second}, &done);
        auto* sheet = host.findChild<EscalationInboxSheet*>();
        QVERIFY(sheet);
        // Gives false when nothing has focus, so the test also catches focus being lost
        // altogether.
        const auto inSheet = [sheet] { return sheet->isAncestorOf(QApplication::focusWidget()); };
        QTRY_VERIFY(inSheet());

        // Later, then Open and Ack of each card, each saying which escalation it acts on.
        QStringList names;
        for (QWidget* stop : tabStops(sheet))
            names << QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name);
        // Five stops for two cards: "Later" and two for each card. The item without a channel
        // drops the "in ops" part instead of leaving it blank.
        QCOMPARE(names, (QStringList{QStringLiteral("Later"),
                                     QStringLiteral("Open escalation from Hermes in ops"),
                                     QStringLiteral("Acknowledge escalation from Hermes in ops"),
                                     QStringLiteral("Open escalation from Ada"),
                                     QStringLiteral("Acknowledge escalation from Ada")}));

        // Tab goes round the sheet and back to where it started; Shift+Tab the other way.
        QWidget* start = QApplication::focusWidget();
        QList<QWidget*> forward;
        // One Tab for each of the five stops, so the fifth must land on the control it started
        // from. `forward` then holds the four others in order with the start last.
        for (int i = 0; i < names.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(inSheet(), qPrintable(QApplication::focusWidget()->objectName()));
            forward << QApplication::focusWidget();
        }
        QCOMPARE(forward.last(), start);
        // Focus now stands on the last entry, so the first Shift+Tab must reach the one before it:
        // with five names the index runs from 3 down to 0.
        for (int i = names.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), forward.at(i));
        }
        // Focus put behind the sheet comes straight back; Space there never reaches behind.
        titleBar->setFocus();
        // Checked without polling, so focus has to be back by the time setFocus() returns.
        QVERIFY(inSheet());
        // Moves on one stop, so that Escape is sent from a control other than the one that caught
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(test::waitPassByPass([&] { return done; }));
        // Focus returns to the button that had it when the sheet opened, not to the title bar
        // button that asked for it meanwhile.
        QCOMPARE(QApplication::focusWidget(), behind);
        QCOMPARE(behindClicks, 0);
    }

    // An overlay opened over the sheet takes the keys first: Escape closes the top one only, and
    // focus goes back into the sheet.
    void escapeClosesTheTopOverlay() {
        QWidget host;
        host.resize(800, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        bool done = false;
        [](QWidget* on, QList<EscalationItem> list, bool* finished) -> QCoro::Task<> {
            co_await EscalationInboxSheet::showIfNeeded(on, list, TarvoPalette::midday(), {}, {});
            *finished = true;
        }(&host, {item(QStringLiteral("a"), std::nullopt)}, &done);
        auto* sheet = host.findChild<EscalationInboxSheet*>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        // Remembered so that the test can ask for this very control back later, not just for some
        // control in the sheet.
        QWidget* inSheet = QApplication::focusWidget();

        auto* top = new QWidget(&host);
        top->setGeometry(100, 100, 200, 100);
        auto* topButton = new QPushButton(QStringLiteral("Top"), top);
        // The overlay's close action only hides it, so `top` can still be examined after Escape.
        auto* topFocus = new OverlayFocus(top, [top] { top->hide(); });
        // Has to come before enter(): a child added to a host already on screen starts hidden, and
        // a hidden button can't take the focus.
        top->show();
        topFocus->enter();
        QCOMPARE(QApplication::focusWidget(), topButton);
        // With a single stop, Tab comes round to the same button and doesn't leak into the sheet
        // below.
        QTest::keyClick(topButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), topButton);

        QTest::keyClick(topButton, Qt::Key_Escape);
        QVERIFY(!top->isVisible());
        QVERIFY(sheet->isVisible());
        // Closing the upper overlay puts focus back on the same control, which is what lets the
        // next Escape reach the sheet.
        QCOMPARE(QApplication::focusWidget(), inSheet);
        QTest::keyClick(inSheet, Qt::Key_Escape);
        QVERIFY(test::waitPassByPass([&] { return done; }));
    }

    // With a thousand waiting, Tab and Shift+Tab still reach every card, from the open sheet's
    // first control ("Later"), and scroll the one they reach into view.
    void keyboardReachesEveryCard_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("backtabs");
        QTest::addColumn<QString>("reached");
        // Counting "Later" as stop 0, item n has Open at 1 + 2n and Ack at 2 + 2n. Stop 81 is
        // therefore Open of item 40.
        QTest::newRow("Tab down past the first screenful")
            << 81 << 0 << QStringLiteral("Open escalation from Hermes 40 in ops");
        // Going back from stop 0 wraps to the last of 2001 stops, number 2000, which is Ack of
        // item 999. It must be reached although its card is far from the ones first shown.
        QTest::newRow("Shift+Tab from Later to the last card")
            << 0 << 1 << QStringLiteral("Acknowledge escalation from Hermes 999 in ops");
        // Three steps back are Ack 999, Open 999, then Ack 998.
        QTest::newRow("Shift+Tab on up from the last card")
            << 0 << 3 << QStringLiteral("Acknowledge escalation from Hermes 998 in ops");
        QTest::newRow("Tab round from the last card to Later") << 1 << 1 << QStringLiteral("Later");
    }

    void keyboardReachesEveryCard() {
        QFETCH(int, tabs);
        QFETCH(int, backtabs);
        QFETCH(QString, reached);
        QWidget host;
        host.resize(880, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QList<EscalationItem> acked;
        // The task is dropped on purpose of running on: it lives until the sheet closes, writing
        // to `acked` on an ack.
        showAcking(&host, waiting(1000), &acked);
        auto* sheet = host.findChild<EscalationInboxSheet*>();
        QVERIFY(sheet);
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("tarvo.escalations.list"));
        QTRY_VERIFY(sheet->isAncestorOf(QApplication::focusWidget()));

        // Shift+Tab first where a row has both: round from Later to the last card and back.
        for (int i = 0; i < backtabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // The focused widget is asked for anew at each step, as the key must go to whichever
        // control the previous one reached.
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(sheet->isAncestorOf(focused));
        QCOMPARE(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name), reached);
        // "Later" stands outside the scrolled list, so only controls inside it are required to be
        // scrolled into view.
        QVERIFY(!scroll->isAncestorOf(focused) || inView(scroll, focused));
        checkListOrder(sheet);
        // Closing the sheet here ends the wait while `acked` still exists.
        QTest::keyClick(focused, Qt::Key_Escape);
        QTRY_VERIFY(!host.findChild<EscalationInboxSheet*>());
    }

    // A thousand waiting: the count says so; a card acknowledged stays so however far the list is
    // scrolled away and back, and the count follows each ack.
    void ackSurvivesScrolling() {
        QWidget host;
        host.resize(880, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QList<EscalationItem> acked;
        showAcking(&host, waiting(1000), &acked);
        auto* sheet = host.findChild<EscalationInboxSheet*>();
        QVERIFY(sheet);
        auto* count = sheet->findChild<QLabel*>(QStringLiteral("tarvo.escalations.count"));
        // The number comes from the whole list, not from the cards built so far.
        QCOMPARE(count->text(), QStringLiteral("1000 need you — louder than a soft mention"));
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("tarvo.escalations.list"));
        QScrollBar* bar = scroll->verticalScrollBar();
        // Makes a condition that scrolls again on each poll, since the maximum can move while
        // cards are being built. A negative value means the end of the list. `number` and `value`
        // are copied because they are parameters of the outer lambda and gone once it returns.
        const auto scrollUntilSeen = [&](int number, int value) {
            return [&, number, value] {
                bar->setValue(value < 0 ? bar->maximum() : value);
                return inView(scroll, cardFor(sheet, number));
            };
        };
        // Looks the card up at each call, so no button pointer is kept across a scroll. The card
        // must be built at that moment.
        const auto ackOf = [&](int number) {
            return cardFor(sheet, number)
                ->findChild<QPushButton*>(QStringLiteral("tarvo.escalations.ack"));
        };

        QTest::mouseClick(ackOf(0), Qt::LeftButton);
        QTRY_COMPARE(count->text(), QStringLiteral("999 need you — louder than a soft mention"));
        // Card 999 has to be built and in view before its button can be looked up and clicked.
        QTRY_VERIFY(scrollUntilSeen(999, -1)());
        QTest::mouseClick(ackOf(999), Qt::LeftButton);
        QTRY_COMPARE(count->text(), QStringLiteral("998 need you — louder than a soft mention"));
        // Away to the top and back to the end, so both acknowledged cards have been out of view
        // before they are checked.
        QTRY_VERIFY(scrollUntilSeen(0, 0)());
        QTRY_VERIFY(scrollUntilSeen(999, -1)());
        for (int number : {0, 999}) {
            QPushButton* ack = ackOf(number);
            QCOMPARE(ack->text(), QStringLiteral("Acknowledged"));
            QVERIFY(!ack->isEnabled());
            // The accessible name changes with the state too, so a screen reader hears the same as
            // the button shows.
            QCOMPARE(ack->accessibleName(),
                     QStringLiteral("Acknowledged escalation from Hermes %1 in ops").arg(number));
        }
        // One request for each of the two cards: scrolling back to them asked nothing again.
        QCOMPARE(acked.size(), 2);
        // Only what was scrolled past is built, and in its place in the list.
        QVERIFY(sheet->findChildren<QWidget*>(QStringLiteral("tarvo.escalations.card")).size() <
                100);
        checkListOrder(sheet);
        QCOMPARE(count->text(), QStringLiteral("998 need you — louder than a soft mention"));
    }

    // Scrolling up from the end into cards not built yet: they are built above what is in view,
    // and what is in view moves by the scroll only, however their height differs from the guess.
    void scrollingUpKeepsTheViewSteady() {
        QWidget host;
        host.resize(880, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QList<EscalationItem> acked;
        showAcking(&host, waiting(1000), &acked);
        auto* sheet = host.findChild<EscalationInboxSheet*>();
        QVERIFY(sheet);
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("tarvo.escalations.list"));
        QScrollBar* bar = scroll->verticalScrollBar();
        // The lambda is called inside the macro, so each poll scrolls to the maximum of that
        // moment. It can shift as real card heights replace estimated ones.
        QTRY_VERIFY([&] {
            bar->setValue(bar->maximum());
            return inView(scroll, cardFor(sheet, 999));
        }());
        // Card 999 is the fixed point for measuring, and this pointer is used through all eight
        // steps, so the card has to stay the same widget while others are built above it.
        QWidget* last = cardFor(sheet, 999);
        const auto top = [&] { return last->mapTo(scroll->viewport(), QPoint()).y(); };
        // True once a card reaches the viewport's top edge or lies above it. Cards up to 100 are
        // left out because those built when the sheet opened lie far above and would satisfy this
        // at once.
        const auto topCovered = [&] {
            for (QWidget* card :
                 sheet->findChildren<QWidget*>(QStringLiteral("tarvo.escalations.card"))) {
                if (itemNumber(card) > 100 && card->mapTo(scroll->viewport(), QPoint()).y() <= 0)
                    return true;
            }
            return false;
        };
        for (int step = 0; step < 8; ++step) {
            const int before = top();
            // The bar's value is read afresh each time, because building cards above may have
            // shifted it to keep the view still.
            bar->setValue(bar->value() - 60);
            // Waits for the new cards first, as only then can a wrong height estimate have moved
            // anything.
            QTRY_VERIFY(topCovered());
            // Scrolling up by 60 moves the content down by 60: a card at y 100 must be at 160,
            // with nothing added for the cards built above it.
            QCOMPARE(top(), before + 60);
        }
        checkListOrder(sheet);
    }

    // A host that goes with the sheet still open ends the wait.
    void hostGoneEndsTheWait() {
        // Held by a pointer so that the host can be destroyed in the middle of the test.
        auto host = std::make_unique<QWidget>();
        host->show();
        bool done = false;
        const QList<EscalationItem> items{item(QStringLiteral("a"), std::nullopt, QString())};
        [](QWidget* on, QList<EscalationItem> list, bool* finished) -> QCoro::Task<> {
            co_await EscalationInboxSheet::showIfNeeded(on, list, TarvoPalette::night(), {}, {});
            *finished = true;
        }(host.get(), items, &done);
        // Shows that the wait is really on, with a sheet open, before the host goes.
        QVERIFY(host->findChild<EscalationInboxSheet*>());
        // The sheet dies with its parent, and the coroutine still has to resume and reach its last
        // line. `done` is a local of the test and outlives it.
        host.reset();
        QVERIFY(test::waitPassByPass([&] { return done; }));
    }

    // The empty list has to finish by itself: nobody closes anything here, so waitFor() would
    // otherwise never return.
    void noItemsNoSheet() {
        QWidget host;
        host.show();
        QCoro::waitFor(
            EscalationInboxSheet::showIfNeeded(&host, {}, TarvoPalette::night(), {}, {}));
        QVERIFY(!host.findChild<EscalationInboxSheet*>());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below it.
QTEST_MAIN(EscalationsTest)
#include "test_escalations.moc"
