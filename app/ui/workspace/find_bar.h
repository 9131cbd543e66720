#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo {

class DaypartController;

// Find in page: a field, the match count, next and previous. Enter finds the next match,
// Shift+Enter the previous one, Esc closes the bar.
class FindBar : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        // Empty text clears the highlight.
        std::function<void(const QString& text, bool backward)> find;
        std::function<void()> closed;
    };

    FindBar(Actions actions, DaypartController* daypart, QWidget* parent = nullptr);

    // Shows the bar with its text selected, ready to type over.
    void open();
    void close();
    QString text() const;
    // The engine's answer for `text`; answers for an older text are ignored.
    void showResult(const QString& text, int activeMatch, int matchCount);
    // "3 of 12", "No matches", or nothing while the field is empty.
    static QString countText(const QString& text, int activeMatch, int matchCount);
    // Finds the field's text again (the page changed under it).
    void findAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(bool backward);

    Actions actions_;
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
};

} // namespace tarvo
