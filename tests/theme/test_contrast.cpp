// Text of every palette is readable on every surface it is drawn on, and every control shows
// keyboard focus with a mark that stands out from what is around it.

#include "support/fake_clock.h"
#include "theme/contrast.h"
#include "theme/daypart_control.h"
#include "theme/daypart_controller.h"
#include "theme/tarvo_hairline_card.h"
#include "theme/tarvo_palette.h"
#include "theme/tarvo_theme.h"
#include "ui/settings/setting_switch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using namespace tarvo;

// QTest columns hold values in QVariant, which needs the type declared as a metatype.
Q_DECLARE_METATYPE(tarvo::DaypartId)

namespace {

struct Surface {
    const char* name;
    QColor colour;
};

// Every background text is drawn on: the three surfaces, the canvas under the full strength of
// each atmosphere glow, and a selected card (accent at 8 % over the surface).
QList<Surface> surfaces(const TarvoPalette& p) {
    // Contrast is defined between opaque colours, so the translucent glows and the 8 % accent are
    // first blended over what lies beneath them. The plain surfaces are used as they are.
    const QColor canvas = color(p.canvas);
    return {{"canvas", canvas},
            {"surface", color(p.surface)},
            {"surfaceRaised", color(p.surfaceRaised)},
            {"canvas under the first glow", composite(color(p.glowPrimary), canvas)},
            {"canvas under the second glow", composite(color(p.glowSecondary), canvas)},
            {"selected card", composite(withOpacity(p.accent, 0.08), color(p.surface))}};
}

// Shared by the tests that run once per palette; each row's tag names its day part in a failure
// report.
void addPalettes() {
    QTest::addColumn<DaypartId>("daypart");
    QTest::newRow("morning") << DaypartId::morning;
    QTest::newRow("midday") << DaypartId::midday;
    QTest::newRow("afternoon") << DaypartId::afternoon;
    QTest::newRow("night (dark)") << DaypartId::night;
}

// Despite the name, this gives an hour inside the requested day part: 8, 12, 16, or 23 for night.
// The focus test checks that the controller agrees.
QDateTime noonOf(DaypartId id) {
    const int hour = id == DaypartId::morning     ? 8
                     : id == DaypartId::midday    ? 12
                     : id == DaypartId::afternoon ? 16
                                                  : 23;
    return QDateTime(QDate(2026, 12, 14), QTime(hour, 0), Qt::LocalTime);
}

// The pixels of `control` as its window shows them.
QImage shot(QWidget* control) {
    // The grab is taken from the window and cut to the control, so the background behind the
    // control is included. RGB32 drops transparency, which lets two shots be compared pixel by
    // pixel.
    return control->window()
        ->grab(QRect(control->mapTo(control->window(), QPoint()), control->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The pixels focus changed into a colour at least `minimum`:1 against what was there: how many,
// and the box round them.
struct FocusMark {
    // With no strong pixel the count stays 0 and the box stays null, with a width and height of 0.
    int strong = 0;
    QRect box;
};

// Each pixel is compared with itself before focus, not with its neighbours. If the two sizes
// differ, only the area they share is examined.
FocusMark focusMark(const QImage& before, const QImage& after, double minimum) {
    FocusMark mark;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            // White turning into 0x767676 has a ratio of about 4.54 and counts at a minimum of 3,
            // while a faint tint does not. Testing for equality first skips the ratio for
            // unchanged pixels, whose ratio would be 1.
            if (a != b && contrastRatio(QColor(a), QColor(b)) >= minimum) {
                ++mark.strong;
                // Uniting with a null rectangle gives the other one, so the first strong pixel
                // starts the box and later ones extend it.
                mark.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return mark;
}

using ControlMaker = std::function<QWidget*(DaypartController*, QWidget*)>;

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, after the
// alias is known.
Q_DECLARE_METATYPE(ControlMaker)

class ContrastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ratioFollowsWcag_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21,
        // the largest possible value.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x336699) << QColor(0x336699) << 1.0;
        // This grey has a luminance of about 0.181, so 1.05 / 0.231 gives 4.54, just over the 4.5
        // needed for text.
        QTest::newRow("the grey at the text limit") << QColor(0xFFFFFF) << QColor(0x767676) << 4.54;
        QTest::newRow("order does not matter") << QColor(0x767676) << QColor(0xFFFFFF) << 4.54;
    }

    void ratioFollowsWcag() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence a tolerance instead of equality.
        QVERIFY2(std::abs(contrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    void compositeBlendsByAlpha() {
        // These are the two ends of the blend: alpha 0 leaves the backdrop as it is, and full
        // alpha replaces it.
        QCOMPARE(composite(QColor(0, 0, 0, 0), QColor(Qt::white)), QColor(Qt::white));
        QCOMPARE(composite(QColor(Qt::black), QColor(Qt::white)), QColor(Qt::black));
        // Half-transparent black over white gives 255 * 0.5 = 127.5, so a tolerance of 1 round 128
        // accepts either way of rounding.
        QVERIFY(std::abs(composite(QColor::fromRgbF(0, 0, 0, 0.5f), QColor(Qt::white)).red() -
                         128) <= 1);
    }

    // Body text (ink, muted, faint, the accent of text buttons) on every surface, and the
    // canvas on the filled and accent-filled buttons: all at least 4.5:1.
    void everyTextPairIsReadable_data() { addPalettes(); }
    void everyTextPairIsReadable() {
        QFETCH(DaypartId, daypart);
        const TarvoPalette& p = TarvoPalette::of(daypart);
        const QList<std::pair<const char*, QRgb>> inks{{"ink", p.ink},
                                                       {"inkMuted", p.inkMuted},
                                                       {"inkFaint", p.inkFaint},
                                                       {"accent", p.accent}};
        // Failing pairs are collected, not asserted one by one, so a bad pair does not stop the
        // rest from being measured. Four inks on six surfaces plus the two button fills make 26
        // pairs for each palette.
        QStringList failing;
        const auto check = [&](const QString& pair, const QColor& text, const QColor& back) {
            const double ratio = contrastRatio(text, back);
            if (ratio < minimumTextContrast)
                failing << QStringLiteral("%1 %2").arg(pair).arg(ratio, 0, 'f', 2);
        };
        for (const auto& [name, ink] : inks) {
            for (const Surface& surface : surfaces(p))
                check(QStringLiteral("%1 on %2")
                          .arg(QLatin1String(name), QLatin1String(surface.name)),
                      color(ink), surface.colour);
        }
        // Filled buttons reverse the usual roles: the canvas colour becomes the text, and the ink
        // or accent becomes the background.
        check(QStringLiteral("canvas on ink"), color(p.canvas), color(p.ink));
        check(QStringLiteral("canvas on accent"), color(p.canvas), color(p.accent));
        QCOMPARE(failing, QStringList());
    }

    // The focus mark (the accent) stands out 3:1 from every surface a control sits on.
    void focusColourStandsOut_data() { addPalettes(); }
    void focusColourStandsOut() {
        QFETCH(DaypartId, daypart);
        const TarvoPalette& p = TarvoPalette::of(daypart);
        for (const Surface& surface : surfaces(p)) {
            // The mark is not text, so it is held to the lower indicator limit. The first surface
            // that falls short ends the row and is named in the message.
            QVERIFY2(contrastRatio(color(p.accent), surface.colour) >= minimumIndicatorContrast,
                     surface.name);
        }
    }

    // Every kind of control, focused from the keyboard, changes a ring's worth of its pixels
    // into a colour at least 3:1 against what they were, across the control.
    void everyControlShowsFocus_data() {
        QTest::addColumn<DaypartId>("daypart");
        QTest::addColumn<ControlMaker>("make");
        // Each entry builds one control under the given parent, which owns it. The controller is
        // passed to every maker, but only the card and the day-part selector use it.
        const QList<std::pair<const char*, ControlMaker>> controls{
            {"outlined button",
             [](DaypartController*, QWidget* parent) {
                 return new QPushButton(QStringLiteral("Later"), parent);
             }},
            {"filled button",
             [](DaypartController*, QWidget* parent) {
                 auto* button = new QPushButton(QStringLiteral("Open"), parent);
                 setButtonKind(button, TarvoButtonKind::filled);
                 return button;
             }},
            {"text button",
             [](DaypartController*, QWidget* parent) {
                 auto* button = new QPushButton(QStringLiteral("Later"), parent);
                 setButtonKind(button, TarvoButtonKind::text);
                 return button;
             }},
            {"tool button",
             [](DaypartController*, QWidget* parent) {
                 auto* button = new QToolButton(parent);
                 // The text gives the button a visible face and a width for the ring to span.
                 button->setText(QStringLiteral("Menu"));
                 return button;
             }},
            {"check box",
             [](DaypartController*, QWidget* parent) {
                 return new QCheckBox(QStringLiteral("Check spelling"), parent);
             }},
            {"text field",
             [](DaypartController*, QWidget* parent) { return new QLineEdit(parent); }},
            {"switch",
             [](DaypartController*, QWidget* parent) {
                 return new SettingSwitch(QStringLiteral("Sounds"), QString(), parent);
             }},
            {"card",
             [](DaypartController* daypart, QWidget* parent) {
                 auto* card = new TarvoHairlineCard(daypart, parent);
                 // The card has no content here, so a minimum size gives it an area in which a
                 // ring can be measured.
                 card->setMinimumSize(240, 64);
                 return card;
             }},
            {"day-part selector",
             [](DaypartController* daypart, QWidget* parent) {
                 return new TarvoDaypartControl(daypart, parent);
             }},
        };
        // One light and one dark palette are enough here, since the accent is checked against the
        // surfaces of all four in focusColourStandsOut. Nine controls in two looks make 18 rows.
        for (DaypartId daypart : {DaypartId::midday, DaypartId::night}) {
            for (const auto& [name, make] : controls)
                QTest::addRow("%s, %s", name, daypart == DaypartId::night ? "night" : "midday")
                    << daypart << make;
        }
    }

    void everyControlShowsFocus() {
        QFETCH(DaypartId, daypart);
        QFETCH(ControlMaker, make);
        test::FakeClock clock(noonOf(daypart));
        DaypartController controller(nullptr, clock);
        // The controller has its day part from the clock without start(). The check stops a row
        // whose hour would put it under the wrong palette.
        QCOMPARE(controller.daypart(), daypart);
        QWidget window;
        applyTarvoTheme(&window, buildTarvoTheme(controller.palette()));
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        // A second button holds the focus for the first shot. The window is then active in both
        // shots, so the differences come from moving the focus, not from activating the window.
        auto* other = new QPushButton(QStringLiteral("Elsewhere"), &window);
        QWidget* control = make(&controller, &window);
        layout->addWidget(other);
        layout->addWidget(control);
        window.show();
        // A widget has keyboard focus only in the active window, so the hasFocus() waits below
        // depend on this.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The reason matters: a control may draw its ring only for focus that came from the
        // keyboard, and Tab stands for that.
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        // Taken only after the focus has settled elsewhere, so that the control appears in its
        // unfocused state.
        const QImage before = shot(control);
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        const QImage after = shot(control);
        // At the least a one-pixel line round what it marks, and what it marks spans the
        // control (a tinted check box square or a caret alone does not).
        const FocusMark mark = focusMark(before, after, minimumIndicatorContrast);
        // A box of 100 by 30 asks for at least 260 strong pixels.
        const int line = 2 * (mark.box.width() + mark.box.height());
        // In a control 240 pixels wide the box must span at least 192. The width test also catches
        // a control that shows no mark: its box is empty, so `line` is 0 and the count alone would
        // pass.
        QVERIFY2(mark.strong >= line && mark.box.width() >= control->width() * 8 / 10,
                 qPrintable(QStringLiteral("%1 pixels at 3:1 round %2x%3 in %4x%5")
                                .arg(mark.strong)
                                .arg(mark.box.width())
                                .arg(mark.box.height())
                                .arg(control->width())
                                .arg(control->height())));
    }
};

QTEST_MAIN(ContrastTest)
#include "test_contrast.moc"
