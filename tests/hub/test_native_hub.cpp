// The native hub against the real host channels on one engine bus: the iMessage host (a
// Messages database fixture, a keyring nobody can reach), the media device channel, and the
// Hermes bridge probing a real loopback server on Hermes' port inside a private network.

#include "engine/binary_messenger.h"
#include "imessage/fake_osascript.h"
#include "imessage/imessage_channel.h"
#include "imessage/imessage_store.h"
#include "imessage/secret_keyring.h"
#include "media/media_device_channel.h"
#include "platform/preferences/preference_store.h"
#include "support/clipped_text.h"
#include "support/event_flush.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"
#include "support/messages_fixture.h"
#include "support/standin_namespace.h"
#include "ui/hub/elided_path_label.h"
#include "ui/hub/hermes_card.h"
#include "ui/hub/hub_cards.h"
#include "ui/hub/hub_info_cards.h"
#include "ui/hub/imessage_card.h"
#include "ui/hub/imessage_test_dialog.h"
#include "ui/hub/native_hub_page.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCameraDevice>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using host::SecretKeyring;

namespace {

// Both operations finish at once without suspending. A read reports that the keyring was
// unreachable, which differs from a password not being found, and a write reports failure, so the
// host has to hold the password elsewhere.
class UnreachableKeyring : public SecretKeyring {
public:
    QCoro::Task<ReadResult> read(QString) override {
        co_return ReadResult{Status::Unreachable, {}};
    }
    QCoro::Task<bool> write(QString, QString) override { co_return false; }
};

// Makes a real HTTP request and runs the event loop until it ends, so that a server living in this
// same thread can answer. A reply without a status code, as after a timeout or a refused
// connection, gives 0, which matches neither 200 nor 401.
int ping(const QString& apiUrl, const QString& password) {
    QNetworkAccessManager network;
    QUrl url(apiUrl + QStringLiteral("/api/v1/ping"));
    url.setQuery(QUrlQuery{{QStringLiteral("password"), password}});
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000); // else status 0
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// Gives null when the page has no button of that name. The tests use the result directly, so they
// pass names that must exist in the state they have reached.
QPushButton* button(QWidget* page, const char* name) {
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Wraps a ready answer in the task type the chooser has to return. The path is taken by value, so
// it lives in the coroutine's own frame and does not depend on the caller's variables.
QCoro::Task<std::optional<QString>> answered(std::optional<QString> path) {
    co_return path;
}

// A missing label gives a marker instead of a crash, so a failed comparison prints what went
// wrong.
QString text(QWidget* page, const char* name) {
    auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

// Each test gets its own bus, channels, bridge and preferences from init, then calls openHub when
// its special conditions are ready. The page reaches the hosts through the bus and the bridge
// through a plain pointer, so these have to outlive it. Callbacks record what the page hands out,
// which lets the tests check it without a clipboard, a file dialog or a home page.
class NativeHubTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The bridge and the page hold the address of this clock. It is declared ahead of them, so it
    // is destroyed after them.
    test::FakeClock clock_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    std::unique_ptr<engine::ChannelBus> bus_;
    std::unique_ptr<host::IMessageChannel> imessage_;
    std::unique_ptr<host::MediaDeviceChannel> media_;
    std::unique_ptr<HermesBridge> hermes_;
    std::unique_ptr<NativeHubPage> page_;
    QList<HermesBridgeStatus> handed_;
    QStringList copied_;
    // What the database chooser answers, in turn, and the paths it was shown.
    QList<std::optional<QString>> chooserAnswers_;
    QStringList chooserShown_;

    // Call this after replacing the bridge or installing a fake program, since the page takes what
    // it finds at that moment. Its QVERIFY ends only this helper, not the calling test.
    void openHub(bool focusHermes = false) {
        NativeHubConfig config;
        config.hermes = hermes_.get();
        config.messenger = bus_->appEnd();
        config.store = prefs_.get();
        config.clock = &clock_;
        config.focusHermes = focusHermes;
        config.copyText = [this](const QString& t) { copied_ << t; };
        config.onHermesStatus = [this](const HermesBridgeStatus& s) { handed_ << s; };
        config.channelRoute = QStringLiteral("/~product");
        config.chooseMessagesDatabase = [this](QWidget*, QString current) {
            chooserShown_ << current;
            // The answer leaves the queue when the chooser is called, so successive clicks get
            // successive answers. With none left it answers nullopt, which stands for no file
            // chosen.
            return answered(chooserAnswers_.isEmpty() ? std::nullopt : chooserAnswers_.takeFirst());
        };
        page_ = std::make_unique<NativeHubPage>(std::move(config), nullptr, [] {});
        page_->resize(1280, 840);
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    }

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row.
    void init() {
        // The temporary folder is shared by the whole run, so the file is named after the test
        // function. A password or switch state saved by one test then does not reach another.
        prefs_ = std::make_unique<platform::PreferenceStore>(dir_.filePath(
            QStringLiteral("tarvo-%1.conf").arg(QLatin1String(QTest::currentTestFunction()))));
        testing::MessagesFixture messages(dir_.filePath(QStringLiteral("chat.db")));
        messages.addChat(QStringLiteral("iMessage;-;+15550001"), QStringLiteral("+15550001"));
        bus_ = std::make_unique<engine::ChannelBus>();
        host::IMessageChannel::Options options;
        options.databasePath = messages.path();
        options.keyring = std::make_shared<UnreachableKeyring>();
        // With no fixed port asked for, the tests take the address from the card instead of
        // assuming one, and a port already in use on the machine does not matter.
        options.preferredPort = 0;
        imessage_ = std::make_unique<host::IMessageChannel>(bus_->hostEnd(), *prefs_, options);
        media_ = std::make_unique<host::MediaDeviceChannel>(bus_->hostEnd());
        HermesBridge::Options hermes;
        // An empty environment keeps variables of the developer's session, such as PATH, from
        // influencing what the bridge detects.
        hermes.environment = HermesEnvironment{QProcessEnvironment()};
        hermes.clock = &clock_;
        // Outside a private network the usual serve port could belong to a real program on this
        // machine, so the bridge is pointed at a loopback port where the test starts nothing.
        // Inside one the default address stays, and the probe test can listen on it.
        if (!test::inPrivateNetwork())
            hermes.serveOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        hermes.gatewayOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        hermes_ = std::make_unique<HermesBridge>(hermes);
        handed_.clear();
        copied_.clear();
        chooserAnswers_.clear();
        chooserShown_.clear();
    }
    // Users go before what they use: first the page, then the bridge and the two channels, and
    // last the bus that the page and the channels were built on.
    void cleanup() {
        page_.reset();
        hermes_.reset();
        media_.reset();
        imessage_.reset();
        bus_.reset();
    }

    // The switch starts and stops the loopback API, which answers to the password the card shows.
    void imessageSwitchDrivesTheApi() {
        openHub();
        // The probe after the first frame fills the card and the status line.
        QTRY_VERIFY(!page_->statusText().isEmpty());
        auto* card = page_->findChild<IMessageCard*>();
        QCOMPARE(text(page_.get(), "tarvo.hub.imessage.switch_subtitle"),
                 QStringLiteral(
                     "Off by default. Speaks the BlueBubbles API so Hermes / Tarvo can send."));
        card->enableSwitch()->click();
        QTRY_VERIFY(text(page_.get(), "tarvo.hub.imessage.switch_subtitle")
                        .startsWith(QLatin1String("TARVO is the host at http://127.0.0.1:")));
        // Counting from zero, the words are "TARVO", "is", "the", "host", "at" and then the
        // address, so section 5 is the API's URL with the port it really got.
        const QString apiUrl =
            text(page_.get(), "tarvo.hub.imessage.switch_subtitle").section(u' ', 5, 5);
        QCOMPARE(page_->statusText(), QStringLiteral("iMessage host ") + apiUrl);
        QVERIFY(card->enableSwitch()->isChecked());

        // No keyring: the password lives in memory until the user keeps it in the file.
        QVERIFY(text(page_.get(), "tarvo.hub.imessage.password_storage")
                    .startsWith(QLatin1String("No keyring answered")));
        button(page_.get(), "tarvo.hub.imessage.reveal")->click();
        // The password arrives after the click, and until then the card shows an empty one. It is
        // copied here because the later steps compare against it once the card has changed.
        QTRY_VERIFY(!card->shownPassword().isEmpty());
        const QString password = card->shownPassword();
        // The right password and a wrong one are both tried, which shows that the API checks it
        // and doesn't just answer.
        QCOMPARE(ping(apiUrl, password), 200);
        QCOMPARE(ping(apiUrl, QStringLiteral("wrong")), 401);
        button(page_.get(), "tarvo.hub.imessage.copy_password")->click();
        QTRY_COMPARE(copied_, QStringList{password});
        button(page_.get(), "tarvo.hub.imessage.keep_in_config")->click();
        QTRY_COMPARE(page_->statusText(), QStringLiteral("API password kept in the config file"));
        // Checked after the button was used, because keeping the password in the file is the
        // user's choice when no keyring answers.
        QCOMPARE(prefs_->getString(QStringLiteral("tarvo.imessage.apiPassword")),
                 std::optional<QString>(password));

        // A new password takes over at once; the old one is refused.
        button(page_.get(), "tarvo.hub.imessage.new_password")->click();
        // The card may be empty for a moment while the password changes, so being different is not
        // enough to end the wait.
        QTRY_VERIFY(!card->shownPassword().isEmpty() && card->shownPassword() != password);
        QCOMPARE(ping(apiUrl, card->shownPassword()), 200);
        QCOMPARE(ping(apiUrl, password), 401);
        // Having chosen the file once, the user finds the new password there as well. Otherwise
        // the next start would bring back the refused one.
        QCOMPARE(prefs_->getString(QStringLiteral("tarvo.imessage.apiPassword")),
                 std::optional<QString>(card->shownPassword()));

        card->enableSwitch()->click();
        QTRY_COMPARE(page_->statusText(),
                     QStringLiteral("iMessage host off — agents will not text this account"));
        QTcpSocket socket;
        socket.connectToHost(QUrl(apiUrl).host(), quint16(QUrl(apiUrl).port()));
        // The status line alone does not prove that the server stopped. A new connection to the
        // old address has to fail.
        QVERIFY(!socket.waitForConnected(2000));
    }

    // Names, messages and device names come from other people and programs: markup in them
    // stays visible as text, and direction controls are dropped.
    void outsideTextIsShownAsText() {
        // The right-to-left override character would make the text after it display backwards, so
        // "exe.txt" could pass for another ending. The expected text differs from the input by
        // this one character; the markup stays.
        const QChar rlo(0x202E);
        const QString hostile = QStringLiteral("<h1>Big</h1><img src=file:///etc/passwd>") + rlo +
                                QStringLiteral("exe.txt");
        const QString plain = QStringLiteral("<h1>Big</h1><img src=file:///etc/passwd>exe.txt");
        // Declared before the card so that it is destroyed after it. The other way round, the
        // parent would delete a child that lives on the stack.
        QWidget parent;
        IMessageCard card(nullptr, {}, &parent);
        IMessageChatPreview chat;
        chat.displayName = hostile;
        chat.lastBody = hostile;
        card.show(std::nullopt, {chat});
        auto* thread = card.findChild<QLabel*>(QStringLiteral("tarvo.hub.imessage.thread"));
        QVERIFY(thread);
        QCOMPARE(thread->textFormat(), Qt::PlainText);
        // The label may shorten what it displays, so the whole text is read from its property. The
        // name and the message both go through the same cleaning, so both halves are checked.
        QCOMPARE(thread->property("fullText").toString(), plain + QStringLiteral("  ·  ") + plain);
        const CapabilityCard devices =
            capabilityCard(nullptr, QStringLiteral("devices"), TarvoIconKind::building,
                           QStringLiteral("Devices"), {hostile}, &parent);
        QLabel* chip = statusChip(nullptr, hostile, true, &parent);
        for (QLabel* label :
             {devices.card->findChild<QLabel*>(QStringLiteral("devices.line")), chip}) {
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), plain);
        }
    }

    // Cancelling the test dialog sends nothing and leaves the status line as it was; at the
    // smallest window no text of the page is cut.
    void testDialogCancelled() {
        // Has to exist before the page opens. Without osascript the host reports read only and the
        // test button is disabled, as the database test shows, so no dialog would appear.
        FakeOsascript osascript;
        openHub();
        QTRY_VERIFY(!page_->statusText().isEmpty());
        page_->resize(880, 600);
        QVERIFY(test::flushPostedEvents()); // the resize and the layout it asks for
        // An empty result means that no clipped text was found. The wait allows for layout passes
        // that follow the first one.
        QTRY_COMPARE(test::firstClippedText(page_->scrollArea()->widget()), QString());
        const QString before = page_->statusText();
        button(page_.get(), "tarvo.hub.imessage.test_send")->click();
        IMessageTestDialog* dialog = nullptr;
        // The dialog opens some time after the click, so the search is repeated and its result
        // assigned inside the condition until a visible dialog turns up.
        QTRY_VERIFY((dialog = page_->findChild<IMessageTestDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->bodyField()->text(), QStringLiteral("TARVO iMessage host test"));
        QCOMPARE(dialog->focusWidget(), dialog->addressField());
        // The dialog deletes itself after its answer was taken: a send would have begun.
        const QPointer<IMessageTestDialog> closing(dialog);
        dialog->reject();
        QTRY_VERIFY(!closing);
        QVERIFY(test::flushPostedEvents());
        QCOMPARE(page_->statusText(), before);
    }

    // The chosen database goes to the host, which reads it from then on; the card shows the path
    // it reads, cut in the middle when long. A path the host refuses changes nothing. Without
    // osascript the card says that sending needs it.
    void chosenDatabaseReachesTheHost() {
        // Three folder names of 80 characters give a path of more than 240, too long for the
        // label, while each name stays within the usual limit of 255 for one path component.
        const QString folder =
            dir_.filePath(QString(80, u'a') + u'/' + QString(80, u'b') + u'/' + QString(80, u'c'));
        QVERIFY(QDir().mkpath(folder));
        const QString chosen = folder + QStringLiteral("/chosen.db");
        {
            // The inner scope ends the fixture's life before the host is asked to open the same
            // file.
            testing::MessagesFixture messages(chosen);
            const qint64 chat = messages.addChat(QStringLiteral("iMessage;-;+15550009"),
                                                 QStringLiteral("+15550009"));
            messages.addMessage({QStringLiteral("m9"),
                                 QStringLiteral("from the chosen one"),
                                 {},
                                 0,
                                 false,
                                 1,
                                 {chat}});
        }
        const QString given = imessage_->store().databasePath();
        // The first click gets a real database and the second a folder, which the host must
        // refuse.
        chooserAnswers_ = {chosen, dir_.path()};
        openHub();
        QTRY_VERIFY(!page_->statusText().isEmpty());
        auto* path =
            page_->findChild<ElidedPathLabel*>(QStringLiteral("tarvo.hub.imessage.database_path"));
        QVERIFY(path && path->isVisible());
        QCOMPARE(path->path(), given);
        QCOMPARE(path->textFormat(), Qt::PlainText);
        QStringList chips;
        for (QLabel* chip : page_->findChildren<QLabel*>(QStringLiteral("tarvo.hub.imessage.chip")))
            chips << chip->text();
        // No fake osascript is installed in this test, so it expects a machine without that
        // program. The second chip and the disabled button below both follow from that.
        QCOMPARE(chips, (QStringList{QStringLiteral("Database readable"),
                                     QStringLiteral("Read only (no osascript)"),
                                     QStringLiteral("Dedicated account")}));
        QPushButton* send = button(page_.get(), "tarvo.hub.imessage.test_send");
        QVERIFY(!send->isEnabled());
        QCOMPARE(send->toolTip(),
                 QStringLiteral("Sending needs osascript, which this computer does "
                                "not have. Reading messages works without it."));

        QPushButton* choose = button(page_.get(), "tarvo.hub.imessage.choose_database");
        QCOMPARE(choose->text(), QStringLiteral("Choose database…"));
        choose->click();
        QTRY_COMPARE(page_->statusText(),
                     QStringLiteral("Reading the Messages database at ") + chosen);
        // The chooser starts from the database in use, here the one from init. After the change,
        // the second click must show the new path instead.
        QCOMPARE(chooserShown_, QStringList{given});
        QCOMPARE(imessage_->store().databasePath(), chosen);
        QCOMPARE(path->path(), chosen);
        QCOMPARE(path->toolTip(), chosen);
        // The ellipsis stands in the middle, so the file name at the end remains readable. The
        // full path is still available from path() and the tooltip.
        QVERIFY2(path->text().contains(u'…') && path->text().endsWith(QLatin1String("/chosen.db")),
                 qPrintable(path->text()));
        auto* thread = page_->findChild<QLabel*>(QStringLiteral("tarvo.hub.imessage.thread"));
        QVERIFY(thread);
        // The contact and message exist only in the chosen database, so this text proves that the
        // host read it again and did not merely store the path.
        QCOMPARE(thread->property("fullText").toString(),
                 QStringLiteral("+15550009  ·  from the chosen one"));
        page_->resize(880, 600);
        QVERIFY(test::flushPostedEvents());
        QTRY_COMPARE(test::firstClippedText(page_->scrollArea()->widget()), QString());

        choose->click();
        QTRY_VERIFY(page_->statusText().startsWith(QLatin1String("Messages database not changed")));
        QCOMPARE(page_->statusText(), QStringLiteral("Messages database not changed: ") +
                                          dir_.path() + QStringLiteral(" is not a regular file."));
        QCOMPARE(chooserShown_.last(), chosen);
        // The host, the label and the chooser must still agree on the former path after the
        // refusal.
        QCOMPARE(imessage_->store().databasePath(), chosen);
        QCOMPARE(path->path(), chosen);
    }

    // What the user typed reaches the host's sender, and the result shows beside the button.
    void testSendSendsWhatWasTyped() {
        FakeOsascript osascript;
        openHub();
        button(page_.get(), "tarvo.hub.imessage.test_send")->click();
        IMessageTestDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = page_->findChild<IMessageTestDialog*>()) && dialog->isVisible());
        // Room for the default body and a full address.
        const QFontMetrics fm(dialog->bodyField()->font());
        // The field has to be wider than its default text by more than 8 pixels, so that the text
        // is not cut at the edges.
        QVERIFY(dialog->bodyField()->width() >
                fm.horizontalAdvance(dialog->bodyField()->text()) + 8);
        QTest::keyClicks(dialog->addressField(), QStringLiteral("+15550001"));
        dialog->bodyField()->setText(QStringLiteral("hello from the hub"));
        QTest::mouseClick(button(dialog, "tarvo.hub.imessage.test_send_button"), Qt::LeftButton);
        // The sender's script names what was typed.
        const auto sent = [&osascript] {
            for (const QString& script : osascript.scripts()) {
                if (script.contains(QStringLiteral("hello from the hub")))
                    return script;
            }
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!sent().isEmpty(), 10000);
        QVERIFY2(sent().contains(QStringLiteral("+15550001")), qPrintable(sent()));
        auto* outcome =
            page_->findChild<QLabel*>(QStringLiteral("tarvo.hub.imessage.test_outcome"));
        // The label first shows a progress text. Waiting for it to be replaced keeps the
        // comparison below from reading it too early.
        QTRY_VERIFY(outcome->isVisible() && outcome->text() != QStringLiteral("Sending iMessage…"));
        QCOMPARE(outcome->text(), QStringLiteral("Sent via apple-script to +15550001"));
    }

    // "Probe" finds the gateway on Hermes' serve port and hands the status to home.
    void hermesProbeShowsServe() {
        test::LoopbackHttpServer serve([](const test::LoopbackHttpServer::Request&) {
            return test::LoopbackHttpServer::Response{200};
        });
        // In a private network the server takes the port that the bridge looks at by default.
        // Elsewhere 0 lets the system pick a free one, and the bridge has to be told which.
        const quint16 port = serve.start(test::inPrivateNetwork() ? 9119 : 0);
        QVERIFY(port);
        // The bridge from init points at an address where nothing listens, so a new one takes its
        // place. This must happen before openHub, which passes the page a plain pointer to it.
        if (!test::inPrivateNetwork()) {
            HermesBridge::Options hermes;
            hermes.environment = HermesEnvironment{QProcessEnvironment()};
            hermes.serveOrigin = serve.url(QString());
            hermes.gatewayOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
            hermes_ = std::make_unique<HermesBridge>(hermes);
        }
        openHub(true);
        QCOMPARE(text(page_.get(), "tarvo.hub.hermes.summary"),
                 QStringLiteral("Not probed yet — detect Hermes.app, CLI, and local gateway."));
        QTRY_VERIFY(page_->hermesCard()->hasFocus());
        button(page_.get(), "tarvo.hub.hermes_probe")->click();
        // One click must hand over exactly one status. A count of 2 would mean that the page
        // probed on its own or reported twice.
        QTRY_COMPARE(handed_.size(), 1);
        // The two halves are independent: the empty environment leads to no installed Hermes being
        // found, while the loopback server makes the serve part online.
        QCOMPARE(text(page_.get(), "tarvo.hub.hermes.summary"),
                 QStringLiteral("Hermes not found · serve online"));
        QVERIFY(page_->findChild<QLabel*>(QStringLiteral("tarvo.hub.hermes.serve"))->isVisible());
        QCOMPARE(page_->statusText(), QStringLiteral("Hermes not found · serve online"));
    }

    // The scan shows what this machine has (possibly nothing) as the badge.
    void mediaScanShowsTheBadge() {
        openHub();
        auto* scan = button(page_.get(), "tarvo.hub.media.button");
        QCOMPARE(scan->text(), QStringLiteral("Discover devices"));
        QVERIFY(!page_->findChild<QLabel*>(QStringLiteral("tarvo.hub.media.badge"))->isVisible());
        scan->click();
        // Counted by the test itself with the same Qt calls, so it holds on any machine. One
        // without devices gives "0 mic · 0 speaker · 0 camera".
        const QString expected =
            QString::number(QMediaDevices::audioInputs().size()) + QStringLiteral(" mic · ") +
            QString::number(QMediaDevices::audioOutputs().size()) + QStringLiteral(" speaker · ") +
            QString::number(QMediaDevices::videoInputs().size()) + QStringLiteral(" camera");
        QTRY_COMPARE(text(page_.get(), "tarvo.hub.media.badge"), expected);
        QCOMPARE(scan->text(), QStringLiteral("Re-scan devices"));
        QVERIFY(page_->statusText().startsWith(QStringLiteral("Huddle-ready: ") + expected));
        // The list of devices appears if at least one of the three kinds was found, and stays
        // hidden when the scan came back empty.
        QCOMPARE(page_->findChild<QWidget*>(QStringLiteral("tarvo.hub.discovered"))->isVisible(),
                 !QMediaDevices::audioInputs().isEmpty() ||
                     !QMediaDevices::audioOutputs().isEmpty() ||
                     !QMediaDevices::videoInputs().isEmpty());
        // No health store on this desktop: the card says so and offers no dead button.
        QVERIFY(!page_->findChild<QPushButton*>(QStringLiteral("tarvo.hub.health.button")));
        QVERIFY(page_->findChild<QWidget*>(QStringLiteral("tarvo.hub.health"))->isVisible());
        // The docs button copies the address.
        button(page_.get(), "tarvo.hub.docs")->click();
        QCOMPARE(page_->statusText(), QStringLiteral("Docs path copied"));
        QCOMPARE(copied_.size(), 1);
    }

    void deviceLinesNameTheMachine_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("arm");
        QTest::addColumn<QStringList>("lines");
        // The expected lines contain a middle dot, which is not ASCII, so the literals are decoded
        // as UTF-8.
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("laptop on wayland")
            << s("ThinkPad X1") << s("wayland") << false
            << QStringList{s("Linux · ThinkPad X1"), s("Debian 12 · Wayland session"),
                           s("v1.4.2+37")};
        // The model "unknown" must turn into a sentence, not be printed as a name. The ARM flag
        // adds its suffix to the version line: "v1.4.2+37" becomes "v1.4.2+37 · ARM".
        QTest::newRow("no DMI, X11, ARM")
            << s("unknown") << s("x11") << true
            << QStringList{s("Linux · model not reported by the firmware"),
                           s("Debian 12 · X11 session"), s("v1.4.2+37 · ARM")};
        // An empty session type means that no desktop is running, which gets its own wording
        // instead of a blank before "session".
        QTest::newRow("console") << s("Pi 5") << QString() << true
                                 << QStringList{s("Linux · Pi 5"),
                                                s("Debian 12 · no graphical session"),
                                                s("v1.4.2+37 · ARM")};
    }
    void deviceLinesNameTheMachine() {
        QFETCH(QString, model);
        QFETCH(QString, session);
        QFETCH(bool, arm);
        NativeCapabilities caps;
        caps.deviceModel = model;
        caps.sessionType = session;
        // Despite its name, this field is what puts "ARM" on the version line of a Linux machine.
        caps.appleSilicon = arm;
        caps.osVersion = QStringLiteral("Debian 12");
        caps.appVersion = QStringLiteral("1.4.2");
        caps.buildNumber = QStringLiteral("37");
        // QTEST compares with the current row's "lines" column, which is why that column is not
        // fetched above.
        QTEST(deviceLines(caps), "lines");
    }
};

// Supplies the program's main function. The tests ask inPrivateNetwork() themselves, so they also
// work when no such network could be set up.
TARVO_PRIVATE_NETWORK_TEST_MAIN(NativeHubTest)
#include "test_native_hub.moc"
