// The settings page's Notifications section: the enable button, the switches, and saving before
// telling.

#include "platform/preferences/preference_store.h"
#include "support/clipped_text.h"
#include "ui/settings/notification_settings_section.h"
#include "ui/settings/settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// Answers the permission request with a fixed answer.
QCoro::Task<bool> answer(bool granted) {
    // A plain function with a by-value parameter, so the answer is kept in the coroutine's own
    // frame and doesn't depend on the lambda that called it.
    co_return granted;
}

} // namespace

// Each test builds a Rig, works the page's real widgets, and then looks at what was stored and
// what was announced. The files are kept in a temporary directory that goes away with the test
// object.
class NotificationSettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The owner of the state: applies each change to its current state and saves it.
    struct Rig {
        // Declared before `page` because members are destroyed in reverse: the page, whose
        // callbacks use the store and the state, goes first.
        platform::PreferenceStore store;
        OnboardingState owned;
        // Gets an entry only after a successful save, so its size is the number of changes that
        // took effect.
        QList<OnboardingState> told;
        std::unique_ptr<SettingsPage> page;
        explicit Rig(const QString& path)
            : store(path) {}
    };

    std::unique_ptr<Rig> rig(const OnboardingState& state, bool granted,
                             const QString& problem = {}) {
        // Numbers the files t1.conf, t2.conf and so on, so no test or data row starts from what
        // another one saved.
        static int n = 0;
        auto r = std::make_unique<Rig>(dir_.filePath(QStringLiteral("t%1.conf").arg(++n)));
        r->owned = state;
        NotificationSettingsSection::Config config;
        // The callbacks live inside the page that the Rig owns, so they hold a bare pointer. It
        // stays good when the unique_ptr is returned, as the Rig itself doesn't move.
        Rig* raw = r.get();
        config.state = [raw] { return raw->owned; };
        config.change = [raw](const OnboardingState::Changes& changes) {
            // Works on a copy and adopts it only once saved. A failed save returns false with
            // `owned` and `told` untouched.
            const OnboardingState next = raw->owned.copyWith(changes);
            if (!next.save(raw->store))
                return false;
            raw->owned = next;
            raw->told << next;
            return true;
        };
        config.onRequestPermission = [granted] { return answer(granted); };
        config.permissionProblem = [problem] { return problem; };
        QList<SettingsPage::Section> sections;
        // The lambda is mutable because it moves the config into the section, so it can build a
        // usable section just once for each Rig.
        sections << SettingsPage::Section{
            QStringLiteral("notifications"), QStringLiteral("Notifications"),
            [config = std::move(config)](QWidget* parent) mutable -> QWidget* {
                return new NotificationSettingsSection(std::move(config), parent);
            }};
        r->page =
            std::make_unique<SettingsPage>(std::move(sections), nullptr, std::function<void()>());
        r->page->resize(880, 600);
        r->page->show();
        return r;
    }

    // Finds the button when it is hidden too, which the visibility checks rely on.
    QPushButton* enableButton(Rig& r) {
        return r.page->findChild<QPushButton*>(QStringLiteral("tarvo.notifications.enable"));
    }

private Q_SLOTS:
    void textsAndNothingClipped() {
        auto r = rig(OnboardingState{}, true);
        QVERIFY(QTest::qWaitForWindowExposed(r->page.get()));
        QCOMPARE(r->page->findChild<QLabel*>(QStringLiteral("tarvo.notifications.intro"))->text(),
                 QStringLiteral("Escalations (^handle) are louder than soft @mentions: push, "
                                "login popup, and optional email."));
        QCOMPARE(enableButton(*r)->text(), QStringLiteral("Enable notifications"));
        QCOMPARE(test::firstClippedText(r->page.get()), QString());
    }

    void grantedHidesTheButton() {
        // The permission is in the state before the page is built, so the button must be hidden
        // from the start, without a click.
        auto r = rig(OnboardingState{}.copyWith({.notificationPermissionGranted = true}), true);
        QVERIFY(!enableButton(*r)->isVisible());
    }

    void enable_data() {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("problem");
        QTest::newRow("granted") << true << QString();
        QTest::newRow("denied") << false << QString();
        QTest::newRow("no service") << false << QStringLiteral("No notification service answered");
    }

    void enable() {
        QFETCH(bool, granted);
        QFETCH(QString, problem);
        auto r = rig(OnboardingState{}, granted, problem);
        QTest::mouseClick(enableButton(*r), Qt::LeftButton);
        // Polled because the permission answer arrives through a coroutine.
        QTRY_COMPARE(r->told.size(), 1);
        // Having asked is recorded whatever the answer, apart from whether it was granted.
        QVERIFY(r->told[0].askedNotificationPermission);
        QCOMPARE(r->told[0].notificationPermissionGranted, granted);
        // After a denial the button stays, so the user can try again.
        QCOMPARE(enableButton(*r)->isVisible(), !granted);
        auto* why = r->page->findChild<QLabel*>(QStringLiteral("tarvo.notifications.problem"));
        // The line appears on any denial, even in the row where no reason is given.
        QCOMPARE(why->isVisible(), !granted);
        if (!problem.isEmpty())
            QVERIFY(why->text().contains(problem));
    }

    void switchesSaveEachField_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("push_esc") << "push_esc";
        QTest::newRow("push_soft") << "push_soft";
        QTest::newRow("email_esc") << "email_esc";
    }

    void switchesSaveEachField() {
        QFETCH(QString, name);
        auto r = rig(OnboardingState{}, true);
        auto* box = r->page->findChild<QCheckBox*>(name);
        const bool before = box->isChecked();
        box->click();
        // Checked without polling: the switch saves within the click itself.
        QCOMPARE(r->told.size(), 1);
        // Loaded from the store rather than taken from `owned`, so the test sees what was really
        // written.
        const OnboardingState stored = *OnboardingState::load(r->store);
        const bool now = name == QLatin1String("push_esc")    ? stored.pushEscalations
                         : name == QLatin1String("push_soft") ? stored.pushSoftMentions
                                                              : stored.emailEscalations;
        // Compared with the opposite of the starting value, so the test doesn't depend on each
        // switch's default.
        QCOMPARE(now, !before);
    }

    // The state changed under the open page (a link opened another space): a switch changes
    // its one field and keeps the rest.
    void switchKeepsWhatChangedMeanwhile() {
        auto r = rig(OnboardingState{}, true);
        // Set directly, not through the change callback, so at this point the new values are
        // neither saved nor announced.
        r->owned = r->owned.copyWith(
            {.lastWorkspacePath = QStringLiteral("/~ops"),
             .selectedWorkspace = WorkspaceTarget::org(
                 QStringLiteral("tarvo.acme.io"), QStringLiteral("Acme"), QStringLiteral("acme"))});
        r->page->findChild<NotificationSettingsSection*>()->refresh();
        r->page->findChild<QCheckBox*>(QStringLiteral("push_soft"))->click();
        // The click saved the whole current state, so the path and workspace set above reach the
        // store along with the switch.
        const OnboardingState stored = *OnboardingState::load(r->store);
        QVERIFY(stored.pushSoftMentions);
        QCOMPARE(stored.lastWorkspacePath, QStringLiteral("/~ops"));
        QCOMPARE(stored.selectedWorkspace->host, QStringLiteral("tarvo.acme.io"));
    }

    void failedSaveIsUndone() {
        auto r = rig(OnboardingState{}, true);
        // A folder where the file should be: nothing can be written.
        QVERIFY(QFile::remove(r->store.path()) || !QFile::exists(r->store.path()));
        QVERIFY(QDir().mkpath(r->store.path()));
        auto* box = r->page->findChild<QCheckBox*>(QStringLiteral("push_esc"));
        const bool before = box->isChecked();
        box->click();
        // The click has already flipped the box, so the section has to put it back once the change
        // callback returns false.
        QCOMPARE(box->isChecked(), before);
        QVERIFY(r->told.isEmpty());
        // The failed save is reported in the same line that a denied permission uses.
        QVERIFY(r->page->findChild<QLabel*>(QStringLiteral("tarvo.notifications.problem"))
                    ->isVisible());
    }
};

QTEST_MAIN(NotificationSettingsTest)
#include "test_notification_settings.moc"
