#pragma once

#include <QRegularExpression>
#include <QStringList>

namespace tarvo::test {

// Calls that put text on screen (or in an accessible name) given a raw string literal as their
// text argument: the literal never reaches the translator. Literals without a letter (" · ",
// "%1"), markup and the few names that are the same in every language are fine. The first
// literal argument is the one looked at: simple, and it is where a text goes in this code.
inline QStringList untranslatedLiterals(const QString& source, const QString& file) {
    static const QRegularExpression call(QStringLiteral(
        R"re((?:\b(?:setText|setToolTip|setAccessibleName|setAccessibleDescription|)re"
        R"re(setWindowTitle|setPlaceholderText|setStatusTip|setWhatsThis|setTitle|)re"
        R"re(setLabelText|setInformativeText|addAction|addMenu|addItem|addButton|addTab)|)re"
        R"re(new\s+(?:QLabel|QPushButton|QAction|QCheckBox|QRadioButton|QToolButton|)re"
        R"re(QGroupBox|QMenu|QMessageBox))\s*\()re"
        // An icon, menu or enum may come first; the text is the first literal argument.
        R"re(((?:[^();"]|\((?:[^();"]|\([^();"]*\))*\))*?)\s*)re"
        R"re((?:QStringLiteral\(|QLatin1String\(|u8?)?"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QStringList sameInEveryLanguage{
        QStringLiteral("TARVO"), QStringLiteral("+15551234567"), QStringLiteral("site_id=tarvo"),
        QStringLiteral("~general"), QStringLiteral("ChatGPT")};
    QStringList found;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A literal compared with is not the one shown.
        const QString before = m.captured(1).trimmed();
        if (before.endsWith(QStringLiteral("==")) || before.endsWith(QStringLiteral("!=")))
            continue;
        const QString text = m.captured(2);
        // Markup around a translated text, a separator, a name.
        if (text.startsWith(u'<') || !text.contains(letter) || sameInEveryLanguage.contains(text))
            continue;
        const qsizetype line = source.left(m.capturedStart()).count(u'\n') + 1;
        found << QStringLiteral("%1:%2: \"%3\"").arg(file).arg(line).arg(text);
    }
    return found;
}

} // namespace tarvo::test
