/*
 * Turns one palette into a QPalette, a font and a style sheet, and applies them to a widget tree.
 * buildTarvoTheme computes the three without touching a widget; applyTarvoTheme sets them on a
 * root, from which they reach its children. Variants are chosen by the properties tarvoText and
 * tarvoButton, which selectors in the sheet match. The QPalette serves what the sheet leaves
 * unstyled, so a colour that appears in both should be changed in both.
 */
#include "theme/tarvo_theme.h"

#include "theme/tarvo_text_style.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace tarvo {

namespace {

QString css(const QColor& c) {
    return cssColor(c);
}

// Goes through fromRgba because the plain QColor(QRgb) constructor ignores alpha: a hairline such
// as 0x1A3C3028 would turn opaque.
QString css(QRgb rgba) {
    return css(QColor::fromRgba(rgba));
}

QPalette buildPalette(const TarvoPalette& p) {
    QPalette pal;
    // Sets the role for the active, inactive and disabled groups at once.
    const auto all = [&pal](QPalette::ColorRole role, const QColor& c) {
        pal.setColor(QPalette::All, role, c);
    };
    all(QPalette::Window, color(p.canvas));
    all(QPalette::WindowText, color(p.ink));
    all(QPalette::Base, color(p.surface));
    all(QPalette::AlternateBase, color(p.surfaceRaised));
    all(QPalette::Text, color(p.ink));
    all(QPalette::Button, color(p.surface));
    all(QPalette::ButtonText, color(p.ink));
    all(QPalette::BrightText, color(kTarvoError));
    all(QPalette::Highlight, color(p.accent));
    // Canvas on accent, the same pair the sheet uses for selected text in input fields.
    all(QPalette::HighlightedText, color(p.canvas));
    all(QPalette::Link, color(p.accent));
    all(QPalette::LinkVisited, color(p.accentSoft));
    all(QPalette::PlaceholderText, color(p.inkFaint));
    all(QPalette::ToolTipBase, color(p.surfaceRaised));
    all(QPalette::ToolTipText, color(p.ink));
    // Bevel roles: the hairline over the canvas, so frames drawn by the style stay quiet.
    all(QPalette::Light, color(p.surfaceRaised));
    all(QPalette::Midlight, color(p.surface));
    // Ink at rising opacity instead of fixed greys, so these follow the look: on the night
    // palette, where ink is light, they come out lighter than the canvas.
    all(QPalette::Mid, withOpacity(p.ink, 0.12));
    all(QPalette::Dark, withOpacity(p.ink, 0.22));
    all(QPalette::Shadow, withOpacity(p.ink, 0.30));
    // Has to come after the calls above, which also wrote the disabled group and would overwrite
    // these colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, color(p.inkFaint));
    return pal;
}

QString textRules(const TarvoPalette& p) {
    QString rules;
    // One rule for each entry of kTextRoles; a role missing from that array gets no rule. For
    // midday, headlineLarge becomes 32px, weight 600, rgba(36, 48, 64, 255). Letter spacing is
    // left to setTextRole.
    for (const TarvoTextRole role : kTextRoles) {
        const TarvoTextStyle s = textStyle(role, p);
        rules +=
            QStringLiteral("[tarvoText=\"%1\"] { font-size: %2px; font-weight: %3; color: %4; }\n")
                .arg(textRoleName(role))
                .arg(s.pixelSize)
                .arg(s.weight)
                .arg(css(s.color));
    }
    return rules;
}

// Builds the sheet block by block. The numbered markers start again at %1 in each block, and one
// marker may occur several times in it, so a new colour must be added to both the text and the
// argument list of the same block.
QString buildStyleSheet(const TarvoPalette& p) {
    const QString ink = css(p.ink);
    const QString canvas = css(p.canvas);
    const QString hairline = css(p.hairline);
    const QString accent = css(p.accent);
    const QString raised = css(p.surfaceRaised);
    const QString surface = css(p.surface);
    const QString muted = css(p.inkMuted);
    // Translucent ink rather than fixed colours, so one pair works on canvas and raised surfaces
    // and in light and dark looks.
    const QString hover = css(withOpacity(p.ink, 0.06));
    const QString press = css(withOpacity(p.ink, 0.10));

    QString s;
    // Transparent, so a label shows the fill of whatever it lies on, such as the tint of a
    // selected card.
    s += QStringLiteral("QLabel { color: %1; background: transparent; }\n").arg(ink);
    // An attribute selector outranks the plain QLabel type selector, so the colour of a role
    // replaces the ink set above.
    s += textRules(p);

    // Outlined is the plain button; filled and text are asked for by property.
    s += QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                        " border-radius: 14px; padding: 14px 18px; font-size: 15px;"
                        " font-weight: 600; }\n"
                        "QPushButton:hover { background: %3; }\n"
                        "QPushButton:pressed { background: %4; }\n"
                        "QPushButton:disabled { color: %5; }\n")
             .arg(ink, hairline, hover, press, css(withOpacity(p.ink, 0.38)));
    // A filled button keeps a thin margin of the surface round it: focus paints it in the
    // accent, a ring that stands out from both the fill and the surface.
    s += QStringLiteral("QPushButton[tarvoButton=\"filled\"] { color: %1; background: %2;"
                        " border: none; margin: 2px; padding: 16px 20px; }\n"
                        "QPushButton[tarvoButton=\"filled\"]:hover { background: %3; }\n"
                        "QPushButton[tarvoButton=\"filled\"]:pressed { background: %4; }\n"
                        "QPushButton[tarvoButton=\"filled\"]:disabled { color: %5;"
                        " background: %6; }\n")
             .arg(canvas, ink, css(withOpacity(p.ink, 0.90)), css(withOpacity(p.ink, 0.80)),
                  css(withOpacity(p.canvas, 0.70)), css(withOpacity(p.ink, 0.18)));
    // Overrides only what differs from the plain button: font size and weight still come from the
    // QPushButton rule. Hover and press tint with the accent here, not the ink. With focus,
    // padding 6px 10px plus the 2px ring adds up to the same 8 and 12 as at rest.
    s += QStringLiteral("QPushButton[tarvoButton=\"text\"] { color: %1; background: transparent;"
                        " border: none; padding: 8px 12px; border-radius: 10px; }\n"
                        "QPushButton[tarvoButton=\"text\"]:hover { background: %2; }\n"
                        "QPushButton[tarvoButton=\"text\"]:pressed { background: %3; }\n")
             .arg(accent, css(withOpacity(p.accent, 0.08)), css(withOpacity(p.accent, 0.14)));
    // A visible keyboard focus: a 2 px accent ring in place of the border, the padding one
    // pixel less (two for borderless kinds, the margin for filled ones) so nothing moves.
    s += QStringLiteral("QPushButton:focus, QToolButton:focus { outline: none; }\n"
                        "QPushButton:focus { border: 2px solid %1; padding: 13px 17px; }\n"
                        "QPushButton[tarvoButton=\"filled\"]:focus { border: 2px solid %1;"
                        " margin: 0; padding: 16px 20px; }\n"
                        "QPushButton[tarvoButton=\"text\"]:focus { border: 2px solid %1;"
                        " padding: 6px 10px; }\n")
             .arg(accent);

    // Icon buttons of title bars.
    s += QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                        " border-radius: 10px; padding: 6px; }\n"
                        "QToolButton:hover { background: %2; }\n"
                        "QToolButton:pressed { background: %3; }\n"
                        "QToolButton::menu-indicator { image: none; width: 0; }\n"
                        "QToolButton:focus { border: 2px solid %4; padding: 4px; }\n")
             .arg(ink, hover, press, accent);

    // The selected state follows both the pointer and the arrow keys, so there is no separate
    // hover rule. The hairline serves the outer border and the separators.
    s += QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 12px;"
                        " padding: 6px; }\n"
                        "QMenu::item { color: %3; font-size: 14px; padding: 8px 16px;"
                        " border-radius: 8px; background: transparent; }\n"
                        "QMenu::item:selected { background: %4; }\n"
                        "QMenu::item:disabled { color: %5; }\n"
                        "QMenu::separator { height: 1px; background: %2; margin: 4px 8px; }\n")
             .arg(raised, hairline, ink, hover, muted);
    // The shell's menu bar sits on the canvas like the rest of the window, not on the style's
    // light default.
    s += QStringLiteral("QMenuBar { background: %1; color: %2; border: none;"
                        " border-bottom: 1px solid %3; padding: 2px 8px; }\n"
                        "QMenuBar::item { background: transparent; color: %2; padding: 6px 10px;"
                        " border-radius: 8px; }\n"
                        "QMenuBar::item:selected { background: %4; }\n"
                        "QMenuBar::item:pressed { background: %5; }\n"
                        "QMenuBar::item:disabled { color: %6; }\n")
             .arg(canvas, ink, hairline, hover, press, muted);
    // Raised surface instead of the canvas, so a dialog stands out from the window behind it.
    s += QStringLiteral("QDialog { background: %1; }\n").arg(raised);
    // Same colours as the ToolTipBase and ToolTipText roles in buildPalette.
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3;"
                        " border-radius: 8px; padding: 6px 8px; }\n")
             .arg(raised, ink, hairline);
    // The focus border grows by one pixel and the padding shrinks by one: 1 + 8 = 2 + 7
    // vertically, 1 + 10 = 2 + 9 horizontally, so the text does not move.
    s += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit { background: %1; color: %2;"
                        " border: 1px solid %3; border-radius: 10px; padding: 8px 10px;"
                        " selection-background-color: %4; selection-color: %5; }\n"
                        "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus"
                        " { border: 2px solid %4; padding: 7px 9px; }\n")
             .arg(surface, ink, hairline, accent, canvas);
    // Check boxes and radio buttons show focus round the whole row, as the switches do: a
    // tinted indicator border alone is too faint to find. Styled here, they take their text
    // colour from the sheet too: the palette alone left them black on the dark look.
    s += QStringLiteral("QCheckBox, QRadioButton { color: %2; border: 2px solid transparent;"
                        " border-radius: 8px; padding: 4px 6px; }\n"
                        "QCheckBox:focus, QRadioButton:focus { border-color: %1; }\n"
                        "QCheckBox:disabled, QRadioButton:disabled { color: %3; }\n")
             .arg(accent, ink, css(p.inkFaint));
    // A bar of 4px has no room for the percentage, so its text is made transparent. The radius is
    // half the height, which rounds the ends fully.
    s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px;"
                        " max-height: 4px; text-align: center; color: transparent; }\n"
                        "QProgressBar::chunk { background: %2; border-radius: 2px; }\n")
             .arg(hairline, accent);
    // 4 and 5 are Qt's values for QFrame::HLine and QFrame::VLine. The line is painted as a
    // background with the border off, so its colour is exactly the hairline.
    s += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { background: %1;"
                        " border: none; min-height: 1px; max-height: 1px; }\n")
             .arg(hairline);
    // The viewport is addressed by the object name Qt gives it, so the content widget inside keeps
    // its own background. A bar of 10px less the 2px margins leaves a handle 6px thick, for which
    // radius 3 gives round ends. The minimum of 32px keeps the handle easy to grab in long
    // content, and the zero-sized add-line and sub-line remove the arrow buttons.
    s += QStringLiteral(
             "QScrollArea { background: transparent; border: none; }\n"
             "QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }\n"
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }\n"
             "QScrollBar::handle { background: %1; border-radius: 3px; margin: 2px;"
             " min-height: 32px; min-width: 32px; }\n"
             "QScrollBar::handle:hover { background: %2; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(css(withOpacity(p.ink, 0.55)), css(withOpacity(p.ink, 0.7)));
    return s;
}

} // namespace

TarvoTheme buildTarvoTheme(const TarvoPalette& palette) {
    TarvoTheme theme;
    // Keeps the address, not a copy: the palette must live as long as source is used, as the
    // shared constants do.
    theme.source = &palette;
    theme.palette = buildPalette(palette);
    // Body text is the base for the whole tree: 14 pixels at weight 400.
    theme.font = textStyle(TarvoTextRole::bodyMedium, palette).font();
    theme.styleSheet = buildStyleSheet(palette);
    return theme;
}

void applyTarvoTheme(QWidget* root, const TarvoTheme& theme) {
    if (!root)
        return;
    // The sheet goes first: re-polishing restores the palette saved at the last polish, which
    // would undo a palette set before it.
    root->setStyleSheet(theme.styleSheet);
    root->setPalette(theme.palette);
    // A default for the tree; where a rule in the sheet sets a font size or weight, the rule wins.
    root->setFont(theme.font);
}

void setButtonKind(QWidget* button, TarvoButtonKind kind) {
    if (!button)
        return;
    // The sheet has no rule for "outlined", so that kind gets the plain QPushButton rules. The
    // other two names must match the selectors in buildStyleSheet letter for letter; a mismatch
    // gives no error, just an outlined button.
    const char* name = kind == TarvoButtonKind::filled ? "filled"
                       : kind == TarvoButtonKind::text ? "text"
                                                       : "outlined";
    button->setProperty("tarvoButton", QString::fromLatin1(name));
    // Re-polish so a button already shown picks up its new kind.
    if (button->style()) {
        // A changed property does not restyle a widget by itself, because the selectors are
        // matched during polishing. Unpolishing first drops the styling of the former kind.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

} // namespace tarvo
