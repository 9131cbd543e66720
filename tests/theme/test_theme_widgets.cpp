/*
 * Renders the themed widgets, often off screen with grab(), and compares pixels, colours and paint
 * counts with the palette of the day part in force. Palettes are shared objects, so widgets and
 * the animator tell a real change from a repeated one by address, and several tests rely on that.
 * Tests that count paints or wait for deletion need an exposed window and a running event loop.
 * The remaining tests cover input on the card, the life of a snack message and the text shown in
 * titles.
 */
#include "support/event_flush.h"
#include "support/fake_clock.h"
#include "theme/daypart_controller.h"
#include "theme/section_heading.h"
#include "theme/tarvo_atmosphere.h"
#include "theme/tarvo_brand_title.h"
#include "theme/tarvo_hairline_card.h"
#include "theme/tarvo_mark.h"
#include "theme/tarvo_snack.h"
#include "theme/tarvo_theme.h"
#include "theme/tarvo_title_bar.h"
#include "theme/tarvo_wordmark.h"
#include "theme/theme_animator.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

using namespace tarvo;

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& c) {
    // Turns an sRGB channel in the range 0 to 1 into linear light, with a straight segment for
    // very dark values and a power curve above it.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The argument order does not matter, since the lighter colour always goes on top. The 0.05 keeps
// black from dividing by zero: black on white gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QDateTime at(int hour) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, 0), Qt::LocalTime);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // Counting begins at construction, so build the counter after the window is exposed to leave
    // out the first paints.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        // The widget must still receive the event, or it would never draw.
        return false;
    }
};

} // namespace

class ThemeWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One hour from each day part; night is the only dark one.
    void themeFollowsBrightness_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("dark");
        QTest::newRow("morning") << 7 << false;
        QTest::newRow("midday") << 12 << false;
        QTest::newRow("afternoon") << 17 << false;
        QTest::newRow("night") << 23 << true;
    }
    void themeFollowsBrightness() {
        QFETCH(int, hour);
        QFETCH(bool, dark);
        const TarvoPalette& p = TarvoPalette::of(daypartForHour(hour));
        const TarvoTheme theme = buildTarvoTheme(p);
        QCOMPARE(theme.isDark(), dark);
        // The theme remembers which palette object it was built from, so this checks identity and
        // not equal colours.
        QCOMPARE(theme.source, &p);
        const QColor window = theme.palette.color(QPalette::Window);
        const QColor text = theme.palette.color(QPalette::WindowText);
        QCOMPARE(window, color(p.canvas));
        QCOMPARE(text, color(p.ink));
        // Dark themes carry light text on a dark canvas, light themes the opposite.
        QCOMPARE(text.lightnessF() > window.lightnessF(), dark);
    }

    // The shell's menu bar takes the day part's canvas and ink, not the style's grey bar, and
    // its titles stay readable on it.
    void menuBarFollowsPalette_data() { themeFollowsBrightness_data(); }
    void menuBarFollowsPalette() {
        QFETCH(int, hour);
        const TarvoPalette& p = TarvoPalette::of(daypartForHour(hour));
        QWidget root;
        auto* layout = new QVBoxLayout(&root);
        // Without margins the bar spans the full width, so the sample near the right edge lands on
        // the bar and not on the root.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QMenuBar(&root);
        bar->addMenu(QStringLiteral("TARVO"))->addAction(QStringLiteral("About TARVO"));
        bar->addMenu(QStringLiteral("Window"));
        layout->addWidget(bar);
        // The stretch takes the spare height, so the bar stays at its natural size at the top.
        layout->addStretch(1);
        applyTarvoTheme(&root, buildTarvoTheme(p));
        root.resize(480, 120);
        root.show();
        const QImage image = bar->grab().toImage();
        // Past the last title only the bar's background shows.
        const QColor background = image.pixelColor(image.width() - 4, image.height() / 2);
        // rgb() reduces both colours to 8 bits a channel, the precision of the grabbed image.
        QCOMPARE(background.rgb(), color(p.canvas).rgb());
        // The inkiest pixel of the first title against that background.
        const QRect title = bar->actionGeometry(bar->actions().first());
        QVERIFY(!title.isEmpty());
        // Starts at 1, the lowest possible contrast. Smoothed glyph edges are paler than the ink,
        // so the maximum over the whole rectangle comes closest to the true text colour.
        double best = 1;
        for (int y = title.top(); y <= title.bottom(); ++y) {
            for (int x = title.left(); x <= title.right(); ++x)
                best = qMax(best, contrast(image.pixelColor(x, y), background));
        }
        // WCAG asks for at least 4.5 for normal text. The measured ratio is printed on failure.
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }

    void disabledFilledButtonIsMuted() {
        const TarvoPalette& p = TarvoPalette::midday();
        QWidget root;
        applyTarvoTheme(&root, buildTarvoTheme(p));
        auto* button = new QPushButton(QStringLiteral("Continue with Google"), &root);
        setButtonKind(button, TarvoButtonKind::filled);
        button->setEnabled(false);
        root.resize(320, 120);
        // The root has no layout, so the button is placed by hand and the sample point below stays
        // known.
        button->setGeometry(10, 10, 300, 60);
        const QImage image = root.grab().toImage();
        // Away from the text and the rounded corners: ink at 18 % over the canvas.
        const QColor seen = image.pixelColor(button->geometry().topLeft() + QPoint(20, 8));
        const QColor ink = color(p.ink), canvas = color(p.canvas);
        // Blends one channel: ink 0 over canvas 255 gives 255 * 0.82 = 209.1, rounded to 209. The
        // checks allow 3 steps for rounding in the painter.
        const auto over = [](int fg, int bg) { return qRound(fg * 0.18 + bg * 0.82); };
        QVERIFY(qAbs(seen.red() - over(ink.red(), canvas.red())) <= 3);
        QVERIFY(qAbs(seen.blue() - over(ink.blue(), canvas.blue())) <= 3);
    }

    void markCornerOnTheGrid() {
        // The drawing grid runs from 0 to 18 and is inset by 5 in a 64 square, so one unit is (64
        // - 10) / 18 = 3 pixels. The point (2, 3.5) becomes 5 + 6 = 11 and 5 + 10.5 = 15.5.
        QCOMPARE(TarvoMark::toSquare({2, 3.5}, 64), QPointF(11, 15.5));
        QCOMPARE(TarvoMark::toSquare({0, 0}, 64), QPointF(5, 5));
        QCOMPARE(TarvoMark::toSquare({18, 18}, 64), QPointF(59, 59));
    }

    void markRepaintsOnlyForAnotherPalette() {
        test::FakeClock clock(at(12));
        DaypartController controller(nullptr, clock);
        TarvoMark mark(44, &controller);
        mark.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mark));
        PaintCounter counter(&mark);
        controller.setPreference(DaypartPreference::auto_); // same palette object
        QVERIFY(test::flushPostedEvents());                 // a repaint it asked for would have run
        QCOMPARE(counter.paints, 0);
        controller.setPreference(DaypartPreference::night);
        // One change of palette costs exactly one repaint, not one for each signal the controller
        // sends.
        QTRY_COMPARE(counter.paints, 1);
        QCOMPARE(&mark.markPalette(), &TarvoPalette::night());
        // A fixed palette wins over the controller.
        mark.setMarkPalette(&TarvoPalette::morning());
        QCOMPARE(&mark.markPalette(), &TarvoPalette::morning());
    }

    // Layouts can briefly give a widget no room or a single pixel, so painting has to cope with
    // degenerate sizes as well as very large ones.
    void paintsAtOddSizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("empty") << QSize(0, 0);
        QTest::newRow("one pixel") << QSize(1, 1);
        QTest::newRow("tiny") << QSize(3, 2);
        QTest::newRow("sliver") << QSize(1, 900);
        QTest::newRow("huge") << QSize(2600, 1800);
    }
    void paintsAtOddSizes() {
        QFETCH(QSize, size);
        test::FakeClock clock(at(23));
        DaypartController controller(nullptr, clock);
        // The mark is square and takes the shorter side: the 1x900 sliver gives a 1x1 mark.
        const int side = qMin(size.width(), size.height());

        TarvoMark mark(side, &controller);
        QCOMPARE(mark.grab().size(), QSize(side, side));

        TarvoAtmosphere atmosphere(&controller);
        atmosphere.resize(size);
        QCOMPARE(atmosphere.grab().size(), size);

        TarvoHairlineCard card(&controller);
        card.resize(size);
        // The card and the title below only have to get through painting; nothing is compared.
        card.grab();
        TarvoBrandTitle title(QStringLiteral("Choose a space"), &controller);
        title.resize(size);
        title.grab();

        // The atmosphere paints the canvas where the glows have faded out.
        if (size.width() > 100 && size.height() > 100) {
            const QImage image = atmosphere.grab().toImage();
            // Samples the middle of the bottom row. Only the "huge" row is big enough to reach
            // this check, and hour 23 makes the expected canvas the night one.
            QCOMPARE(image.pixelColor(size.width() / 2, size.height() - 1),
                     color(TarvoPalette::night().canvas));
        }
    }

    void wordmarkSizesGrow() {
        TarvoWordmark sm(TarvoWordmark::Size::sm), md(TarvoWordmark::Size::md),
            lg(TarvoWordmark::Size::lg);
        QVERIFY(sm.sizeHint().width() < md.sizeHint().width());
        QVERIFY(md.sizeHint().width() < lg.sizeHint().width());
        // The height is the font size times the line height, rounded up: 14 * 1.1 = 15.4 becomes
        // 16.
        QCOMPARE(lg.sizeHint().height(), qCeil(14 * 1.1));
        QCOMPARE(md.accessibleName(), QStringLiteral("TARVO"));
    }

    void brandTitleElidesSubtitle() {
        // Six copies make 150 characters, far more than 200 pixels can show.
        const QString subtitle = QStringLiteral("Where do you want to go? ").repeated(6);
        TarvoBrandTitle title(subtitle);
        title.resize(200, 40);
        QVERIFY(title.shownSubtitle().endsWith(QChar(0x2026)));
        QVERIFY(title.shownSubtitle().size() < subtitle.size());
        title.setSubtitle(QString());
        // An empty subtitle hides its label instead of leaving a blank line. isHidden() is the
        // right question here, because the title is never shown and isVisible() would be false
        // regardless.
        QCOMPARE(title.findChild<QLabel*>()->isHidden(), true);
    }

    void hairlineCardSelection_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("plain") << false;
        QTest::newRow("selected") << true;
    }
    void hairlineCardSelection() {
        QFETCH(bool, selected);
        test::FakeClock clock(at(16));
        DaypartController controller(nullptr, clock);
        // The reference stays correct because neither the clock nor the preference changes during
        // the test.
        const TarvoPalette& p = controller.palette();
        TarvoHairlineCard card(&controller);
        card.setSelected(selected);
        // Selection tints the card with the accent colour, faint in the fill and stronger in the
        // border, so the edge stays distinct. A plain card uses the opaque surface and hairline
        // colours.
        QCOMPARE(card.fillColor(), selected ? withOpacity(p.accent, 0.08) : color(p.surface));
        QCOMPARE(card.borderColor(), selected ? withOpacity(p.accent, 0.45) : color(p.hairline));
    }

    void hairlineCardTaps() {
        TarvoHairlineCard card;
        card.row()->addWidget(new QLabel(QStringLiteral("Private")));
        card.resize(300, 64);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy clicked(&card, &TarvoHairlineCard::clicked);
        // A click on the child label counts: the whole card is the target.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(30, 32));
        QCOMPARE(clicked.count(), 1);
        // The keyboard must be able to activate the card as the mouse does.
        QTest::keyClick(&card, Qt::Key_Space);
        QCOMPARE(clicked.count(), 2);
        // Pressed, then released outside: abandoned.
        QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(30, 32));
        // The card is 300 wide, so x = 400 lies outside it.
        QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(400, 32));
        QCOMPARE(clicked.count(), 2);
    }

    void snackFloatsAndGoes() {
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* child = new QWidget(&window);
        const QString first = QStringLiteral(
            "Opening Google in the browser \u2014 come back here after it finishes.");
        // QPointer becomes null when the snack is deleted, which lets the test watch a widget that
        // removes itself. The snack attaches to the child's window, not to the child, so it can
        // float over everything.
        QPointer<TarvoSnack> snack = TarvoSnack::show(child, first);
        QVERIFY(snack);
        QCOMPARE(snack->parentWidget(), &window);
        QCOMPARE(TarvoSnack::current(child), snack.data());
        QVERIFY(window.rect().contains(snack->geometry()));
        QVERIFY(snack->width() <= TarvoSnack::kMaxWidth);

        // A second message replaces the first.
        QPointer<TarvoSnack> second = TarvoSnack::show(&window, QStringLiteral("Copied"));
        QCOMPARE(TarvoSnack::current(&window), second.data());
        // current() already names the new message while the old one is still being deleted by the
        // event loop.
        QTRY_VERIFY(snack.isNull());

        // The message follows the window's size.
        window.resize(400, 300);
        QTRY_VERIFY(window.rect().contains(second->geometry()));

        // Allows 2 s beyond the display time for the message to leave and be deleted.
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), TarvoSnack::kDisplayMs + 2000);
        // Without a widget there is no window to float over, so the result is null and callers
        // must accept that.
        QVERIFY(!TarvoSnack::show(nullptr, QStringLiteral("nowhere")));
    }

    void snackWrapsInTinyWindow() {
        QWidget window;
        window.resize(20, 20);
        // 400 characters in a 20x20 window leave almost no room for text, yet a snack must be
        // created and must paint.
        TarvoSnack* snack = TarvoSnack::show(&window, QStringLiteral("word ").repeated(80));
        QVERIFY(snack);
        snack->grab();
    }

    void animatorAppliesOnlyNewPalettes() {
        test::FakeClock clock(at(9));
        DaypartController controller(nullptr, clock);
        QWidget root;
        root.resize(400, 300);
        // The only child of the root, which the final count depends on.
        new QLabel(QStringLiteral("Your spaces"), &root);
        ThemeAnimator animator(&root, &controller);
        // The constructor applies the current palette directly, so the first frame is already
        // themed.
        QCOMPARE(animator.appliedPalette(), &TarvoPalette::morning());
        QCOMPARE(root.palette().color(QPalette::Window), color(TarvoPalette::morning().canvas));

        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QSignalSpy applied(&animator, &ThemeAnimator::themeApplied);
        controller.setPreference(DaypartPreference::morning); // same palette: nothing to do
        QCOMPARE(applied.count(), 0);

        controller.setPreference(DaypartPreference::night);
        QCOMPARE(applied.count(), 1);
        // The new palette is in place as soon as the preference is set. The cross-fade only covers
        // the switch, so code that reads colours during it gets the final ones.
        QCOMPARE(root.palette().color(QPalette::Window), color(TarvoPalette::night().canvas));
        QVERIFY(animator.isAnimating());
        QTRY_VERIFY_WITH_TIMEOUT(!animator.isAnimating(), 2000);
        // The cross-fade's veil is gone with it.
        QTRY_COMPARE(root.findChildren<QWidget*>().size(), 1);
    }

    // A heading shows outside text as it is, and its look comes from the theme for its level:
    // no style of its own that a day part could not reach.
    void sectionHeadingIsPlainAndThemed() {
        QWidget root;
        applyTarvoTheme(&root, buildTarvoTheme(TarvoPalette::midday()));
        // The text looks like markup on purpose: a label that guesses its format would show bold
        // type and decode the entity.
        QLabel* heading = sectionHeading(QStringLiteral("<b>Acme</b> &amp; Co"), &root,
                                         TarvoTextRole::labelLarge);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        QCOMPARE(heading->text(), QStringLiteral("<b>Acme</b> &amp; Co"));
        QVERIFY(heading->styleSheet().isEmpty());
        // The expected look is computed from the same role and palette, so this checks that the
        // theme reached the label without fixing any numbers here.
        const TarvoTextStyle style = textStyle(TarvoTextRole::labelLarge, TarvoPalette::midday());
        QCOMPARE(heading->font().pixelSize(), style.pixelSize);
        QCOMPARE(heading->palette().color(QPalette::WindowText), style.color);
    }

    void titleBarHoldsTitleAndActions() {
        TarvoTitleBar bar;
        // The bar makes the label and returns it, so the caller can adjust it further.
        QLabel* title = bar.setTitleText(QStringLiteral("Notification settings"));
        QCOMPARE(bar.titleWidget(), title);
        bar.setTitleWidget(new TarvoBrandTitle(QStringLiteral("Choose a space")));
        // The new widget must replace the label; the cast gives null if the old title were still
        // in place.
        QVERIFY(qobject_cast<TarvoBrandTitle*>(bar.titleWidget()));
        bar.addActionWidget(new QPushButton(QStringLiteral("More")));
        bar.resize(600, TarvoTitleBar::kHeight);
        // Renders the bar with both a title and an action, so their layout and painting run
        // together.
        bar.grab();
    }
};

QTEST_MAIN(ThemeWidgetsTest)
#include "test_theme_widgets.moc"
