#include "shell_error_pane.h"

#include "theme/tarvo_mark.h"
#include "theme/tarvo_text_style.h"
#include "theme/tarvo_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

ShellErrorPane::ShellErrorPane(Actions actions, DaypartController* daypart, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tarvo.shell.errorPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new TarvoMark(44, daypart, this), 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Could not load this space"), this);
    setTextRole(title, TarvoTextRole::titleLarge);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("tarvo.shell.errorDescription"));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignHCenter);
    description_->setMaximumWidth(520);
    setTextRole(description_, TarvoTextRole::bodyMedium);
    layout->addWidget(description_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const auto addButton = [&](const QString& text, TarvoButtonKind kind,
                               std::function<void()> action) {
        auto* button = new QPushButton(text, this);
        setButtonKind(button, kind);
        connect(button, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("Retry"), TarvoButtonKind::filled, std::move(actions.onRetry));
    addButton(QStringLiteral("Sign in with Google"), TarvoButtonKind::outlined,
              std::move(actions.onSignIn));
    addButton(QStringLiteral("Open in browser"), TarvoButtonKind::text,
              std::move(actions.onOpenExternal));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void ShellErrorPane::setDescription(const QString& description) {
    description_->setText(description);
}

QString ShellErrorPane::description() const {
    return description_->text();
}

} // namespace tarvo
