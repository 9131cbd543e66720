/*
 * Puts a web engine view, its page and a web channel behind the `WebView` interface. Commands go
 * to the page, and the page's signals come back as the interface's own. Messages from the page
 * arrive over the bridge: a channel message must pass a check of the page's address before its
 * handler runs, while a script's answer finds its waiter by id. A script with a result is a race
 * between the answer, a timeout and the end of the view, all reported through one `ScriptWaiter`
 * that the waiting coroutine owns, so it can outlive the view.
 */
#include "web/qt_web_view.h"

#include "base/later_deleter.h"
#include "config/tarvo_config.h"
#include "web/engine_downloads.h"
#include "web/page_bridge.h"
#include "web/page_zoom.h"
#include "web/script_waiter.h"
#include "web/web_page.h"
#include "web/web_profile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMenu>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWheelEvent>
#include <qcorosignal.h>

namespace tarvo {

namespace {

// Chromium's net::ERR_ABORTED: the load was cancelled (refused by the policy, or replaced by
// a newer navigation), which is not a failure to show.
constexpr int abortedErrorCode = -3;

// The names are the keys by which `replaceScript` finds the earlier version of a script, so each
// must stay unique within the page's collection.
const QString bootstrapName = QStringLiteral("tarvo-page-channels");
const QString injectedStartName = QStringLiteral("tarvo-injected-start");
const QString injectedReadyName = QStringLiteral("tarvo-injected-ready");

// Strings come back bare, other values as JSON text, and only an invalid variant gives no value.
// The string test has to come first, as a string would otherwise fall through to "null". Seventeen
// digits let a double survive the trip through text: 0.1 becomes 0.10000000000000001.
std::optional<QString> scriptValueText(const QVariant& value) {
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isBool())
        return json.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (json.isDouble())
        return QString::number(json.toDouble(), 'g', 17);
    return QStringLiteral("null");
}

void replaceScript(QWebEngineScriptCollection& scripts, const QString& name, const QString& source,
                   QWebEngineScript::InjectionPoint point) {
    // The collection accepts several scripts of one name, so without the removal the old and the
    // new one would both run. A document already loaded keeps what it was given; the change counts
    // from the next one.
    for (const QWebEngineScript& old : scripts.find(name))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

WebView::RendererEnd rendererEnd(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return WebView::RendererEnd::normal;
    case QWebEnginePage::AbnormalTerminationStatus:
        return WebView::RendererEnd::abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
        return WebView::RendererEnd::crashed;
    case QWebEnginePage::KilledTerminationStatus:
        return WebView::RendererEnd::killed;
    }
    // Reached only by a status outside the listed values; it is reported as an abnormal end.
    return WebView::RendererEnd::abnormal;
}

// Later, not at once: the coroutine resumes inside a queued call on the waiter itself.
QCoro::Task<std::optional<QString>> awaitAnswer(ScriptWaiter* waiter) {
    const std::unique_ptr<ScriptWaiter, LaterDeleter> owned(waiter);
    // A waiter may be done before anyone waits, and its signal would then never come again:
    // waiting for it would hang the coroutine.
    if (!owned->isDone())
        co_await qCoro(owned.get(), &ScriptWaiter::finished);
    co_return owned->result();
}

} // namespace

// Only the widget is handed to `parent`; this object gets no parent, so its holder has to delete
// it.
QtWebView::QtWebView(QWebEngineProfile* profile, QWidget* parent)
    : WebView(nullptr)
    , view_(new QWebEngineView(parent))
    , page_(new WebPage(profile, this))
    , channel_(new QWebChannel(this))
    , bridge_(new PageBridge(this))
    , siteSettings_(WebProfile::siteSettingsPath(profile)) {
    view_->setPage(page_);
    // Ctrl+wheel zooms: the engine's render widget, which gets the wheel, comes and goes with
    // the page's renderer.
    view_->installEventFilter(this);
    // Children that exist already send no `ChildAdded` any more; later ones are picked up in
    // `eventFilter`.
    for (QObject* child : view_->children())
        watchForWheel(child);
    // With this policy the view emits the signal below instead of opening a menu by itself.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!view_)
            return;
        QMenu* menu = createContextMenu(view_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->mapToGlobal(at));
    });
    // Zoom is kept by host, so each change of address may call for another factor.
    connect(page_, &QWebEnginePage::urlChanged, this, [this] { applyHostZoom(); });
    // The name must be the one the bootstrap reads from `channel.objects`, or the page's calls
    // find no object.
    channel_->registerObject(PageBridge::objectName(), bridge_);
    page_->setWebChannel(channel_, QWebEngineScript::MainWorld);
    installBootstrap();

    connect(page_, &QWebEnginePage::loadingChanged, this, &QtWebView::onLoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, &WebView::loadProgress);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                Q_EMIT rendererGone(rendererEnd(status), exitCode);
            });
    connect(bridge_, &PageBridge::messagePosted, this, &QtWebView::onMessagePosted);
    connect(bridge_, &PageBridge::scriptResolved, this,
            [this](const QString& id, bool ok, const QString& value) {
                // Taking the waiter out makes an id good for one answer: a repeated or unknown id
                // finds nothing. A failed script gives no value, and its error text is dropped.
                const QPointer<ScriptWaiter> waiter = waiters_.take(id);
                if (waiter)
                    waiter->finish(ok ? std::optional<QString>(value) : std::nullopt);
            });
}

// The order matters: first the renderer signal is cut off, then the waiters are released, and only
// then do the view and the page go.
QtWebView::~QtWebView() {
    // The renderer ends with the page: that is no crash to report.
    disconnect(page_, &QWebEnginePage::renderProcessTerminated, this, nullptr);
    // Awaiting coroutines get "no answer" on the next turn of the loop, never inside this
    // destructor.
    for (const QPointer<ScriptWaiter>& waiter : std::as_const(waiters_)) {
        // The waiter is the timer's context, not the view, which is gone when the timer fires. The
        // waiter may be deleted before that too, hence the guarded pointer.
        if (waiter)
            QTimer::singleShot(0, waiter.data(), [w = waiter] {
                if (w)
                    w->finish(std::nullopt);
            });
    }
    // The view goes before its page, and both before the profile.
    delete view_;
    delete page_;
}

QWidget* QtWebView::widget() {
    return view_;
}

QWebEnginePage* QtWebView::page() const {
    return page_;
}

void QtWebView::setUserAgent(const QString& userAgent) {
    // The agent belongs to the profile, so it changes for every page that shares it, not just for
    // this view.
    page_->profile()->setHttpUserAgent(userAgent);
}

void QtWebView::setNavigationHandler(NavigationHandler handler) {
    page_->setNavigationHandler(std::move(handler));
}

// Adding a name again replaces its handler and keeps the name listed once. The page object for a
// new name exists only in documents created after this call, so channels should be added before
// loading.
void QtWebView::addPageChannel(const QString& name, ChannelHandler handler) {
    if (!channelNames_.contains(name))
        channelNames_ << name;
    channelHandlers_.insert(name, std::move(handler));
    installBootstrap();
}

void QtWebView::installBootstrap() {
    replaceScript(page_->scripts(), bootstrapName, PageBridge::bootstrapScript(channelNames_),
                  QWebEngineScript::DocumentCreation);
}

// The same source is installed at two points and so runs twice in a document, at its creation and
// again when its DOM is ready: it must bear being repeated. A later call replaces both copies.
void QtWebView::setInjectedScript(const QString& script) {
    replaceScript(page_->scripts(), injectedStartName, script, QWebEngineScript::DocumentCreation);
    replaceScript(page_->scripts(), injectedReadyName, script, QWebEngineScript::DocumentReady);
}

void QtWebView::load(const QUrl& url) {
    page_->load(url);
}

void QtWebView::reload() {
    page_->triggerAction(QWebEnginePage::Reload);
}

void QtWebView::runScript(const QString& script) {
    page_->runJavaScript(script, QWebEngineScript::MainWorld);
}

// The waiter has no parent; `awaitAnswer` becomes its owner. One that ends by timeout is never
// taken out by an answer, so its destruction clears the entry. With the view as context, that call
// is dropped once the view is gone.
ScriptWaiter* QtWebView::newWaiter(const QString& id) {
    auto* waiter = new ScriptWaiter;
    waiters_.insert(id, waiter);
    connect(waiter, &QObject::destroyed, this, [this, id] { waiters_.remove(id); });
    return waiter;
}

// Answers with the value the script evaluates to at once; a Promise has to go through
// `runAsyncScript`.
QCoro::Task<std::optional<QString>> QtWebView::runScriptWithResult(QString script, int timeoutMs) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QPointer<ScriptWaiter> waiter = newWaiter(id);
    // A negative timeout counts as 0, that is the next turn of the loop. The timer dies with its
    // waiter, so an answered script leaves no late timeout behind.
    QTimer::singleShot(std::max(0, timeoutMs), waiter.data(), [waiter] {
        if (waiter)
            waiter->finish(std::nullopt);
    });
    page_->runJavaScript(script, QWebEngineScript::MainWorld, [waiter](const QVariant& value) {
        if (waiter)
            waiter->finish(scriptValueText(value));
    });
    // Nothing of `this` is touched after the wait: the view may be gone by then.
    co_return co_await awaitAnswer(waiter.data());
}

// The engine's callback only tells whether the wrapper found the bridge. The real answer comes
// later through `PageBridge::resolve`, under the id made here. The timeout also ends the wait for
// a Promise that never settles or whose document was left.
QCoro::Task<std::optional<QString>> QtWebView::runAsyncScript(QString script, int timeoutMs) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QPointer<ScriptWaiter> waiter = newWaiter(id);
    QTimer::singleShot(std::max(0, timeoutMs), waiter.data(), [waiter] {
        if (waiter)
            waiter->finish(std::nullopt);
    });
    page_->runJavaScript(PageBridge::asyncScript(script, id), QWebEngineScript::MainWorld,
                         [waiter](const QVariant& started) {
                             // A page without the bridge (an error page) cannot answer.
                             if (waiter && !started.toBool())
                                 waiter->finish(std::nullopt);
                         });
    co_return co_await awaitAnswer(waiter.data());
}

// The new factor is stored under the page's host, where `applyHostZoom` finds it on the next
// visit. From 1.0 a step leads to 1.1 or 0.9. At either end the factor stays, but the signal is
// still sent.
void QtWebView::zoom(Zoom step) {
    const double factor =
        step == Zoom::reset ? 1.0 : zoom::step(page_->zoomFactor(), step == Zoom::in ? 1 : -1);
    page_->setZoomFactor(factor);
    siteSettings_.setZoom(page_->url().host(), factor);
    Q_EMIT zoomChanged(factor);
}

double QtWebView::zoomFactor() const {
    return page_->zoomFactor();
}

void QtWebView::applyHostZoom() {
    const double factor = siteSettings_.zoomFor(page_->url().host());
    // The address also changes within one host; a factor that is already right, give or take
    // rounding, then causes no signal.
    if (std::abs(page_->zoomFactor() - factor) < 0.001)
        return;
    page_->setZoomFactor(factor);
    Q_EMIT zoomChanged(factor);
}

void QtWebView::watchForWheel(QObject* child) {
    // A child announced by `ChildAdded` may be only partly constructed, so nothing more is asked
    // of it than whether it is a widget. Installing the filter twice does no harm: Qt keeps one
    // entry per filter object.
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool QtWebView::eventFilter(QObject* watched, QEvent* event) {
    // Only direct children of the view are watched, since the filter sits on them and not on
    // theirs.
    if (event->type() == QEvent::ChildAdded && watched == view_) {
        watchForWheel(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Each event moves one level, whatever its size: a delta of 120 and one of 15 do the same.
        // The event is swallowed even with no vertical movement, so the page never gets a
        // Ctrl+wheel from here.
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                zoom(delta > 0 ? Zoom::in : Zoom::out);
            return true;
        }
    }
    return WebView::eventFilter(watched, event);
}

void QtWebView::findText(const QString& text, bool backward) {
    // The result comes later, when the view may be gone. The searched text travels with it, so a
    // receiver can tell an outdated search from the current one.
    const QPointer<QtWebView> self(this);
    page_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                    [self, text](const QWebEngineFindTextResult& result) {
                        if (self)
                            Q_EMIT self->findResult(text, result.activeMatch(),
                                                    result.numberOfMatches());
                    });
}

void QtWebView::edit(Edit command) {
    // Indexed by the value of `Edit`, so the entries must keep the order of its enumerators; a
    // change there has to be made here as well.
    static constexpr QWebEnginePage::WebAction actions[] = {
        QWebEnginePage::Undo, QWebEnginePage::Redo,  QWebEnginePage::Cut,
        QWebEnginePage::Copy, QWebEnginePage::Paste, QWebEnginePage::SelectAll};
    page_->triggerAction(actions[static_cast<std::size_t>(command)]);
}

void QtWebView::step(Step direction) {
    page_->triggerAction(direction == Step::back ? QWebEnginePage::Back : QWebEnginePage::Forward);
}

DownloadList* QtWebView::downloads() const {
    // The list hangs on the profile: views that share a profile show the same downloads.
    return EngineDownloads::of(page_->profile());
}

QMenu* QtWebView::createContextMenu(QWidget* parent) {
    QMenu* menu = view_ ? view_->createStandardContextMenu() : new QMenu;
    // The flags are passed along because setting a parent without them would clear the popup flag
    // and turn the menu into an embedded child widget.
    menu->setParent(parent, menu->windowFlags());
    menu->setObjectName(QStringLiteral("tarvo.web.contextMenu"));
    const QWebEngineContextMenuRequest* request = view_ ? view_->lastContextMenuRequest() : nullptr;
    if (!request || request->misspelledWord().isEmpty())
        return menu;
    // Everything new goes in before this action, which keeps the suggestions in the engine's
    // order. In an empty menu it is null, and inserting before null appends.
    QAction* first = menu->actions().value(0);
    // The engine's own menu lists the suggestions already in a text field; only the ones it
    // left out are added.
    QStringList shown;
    for (const QAction* action : menu->actions())
        shown << action->text();
    const QStringList suggestions = request->spellCheckerSuggestions();
    bool added = false;
    // The limit counts suggestions already shown: with eight on offer and two of the first six in
    // the menu, four are added.
    for (const QString& word : suggestions.mid(0, 6)) {
        if (shown.contains(word))
            continue;
        added = true;
        auto* replace = new QAction(word, menu);
        QFont bold = replace->font();
        bold.setBold(true);
        replace->setFont(bold);
        // The menu can stay open after the page is gone, so the word is replaced only while the
        // page exists.
        connect(replace, &QAction::triggered, page_,
                [page = QPointer<QWebEnginePage>(page_), word] {
                    if (page)
                        page->replaceMisspelledWord(word);
                });
        menu->insertAction(first, replace);
    }
    // Only when the engine knows no suggestion at all; if its own menu already shows them, this
    // entry would be false.
    if (suggestions.isEmpty()) {
        auto* none = new QAction(tr("No spelling suggestions"), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
        added = true;
    }
    // Divides the additions from the engine's entries, so it needs both.
    if (first && added)
        menu->insertSeparator(first);
    return menu;
}

QString QtWebView::title() const {
    return page_->title();
}

QUrl QtWebView::url() const {
    return page_->url();
}

void QtWebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        Q_EMIT pageStarted(info.url());
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        Q_EMIT pageFinished(info.url());
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An HTTP error status still brings the site's own page (its 404, its sign-in
        // answer): that is a page shown, as in a browser, not a failure to load.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            Q_EMIT pageFinished(info.url());
            break;
        }
        // A cancelled or refused load ends quietly, with neither `pageFinished` nor `loadError`;
        // listeners must not count on one of them after every `pageStarted`.
        if (info.errorCode() == abortedErrorCode || page_->wasRefused(info.url()))
            break;
        Q_EMIT loadError(info.url(),
                         info.errorString().isEmpty()
                             ? QStringLiteral("Could not load ") + info.url().toDisplayString()
                             : info.errorString());
        break;
    // A load that turned into a download ends this way: no page was shown and nothing failed.
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

void QtWebView::onMessagePosted(const QString& channel, const QString& text) {
    // Anything in the page's main world can reach the bridge; only the product's own pages
    // may act through it, and only over https.
    if (!TarvoConfig::isSecureProductUri(page_->url())) {
        // Only the channel and the host are logged; the message text and the rest of the address
        // stay out.
        qWarning("Page channel %s: message from %s dropped", qPrintable(channel),
                 qPrintable(page_->url().host()));
        return;
    }
    // The name comes from the page and may match no channel, so the lookup must not insert an
    // entry. An empty handler is skipped, as calling it would throw.
    const auto handler = channelHandlers_.constFind(channel);
    if (handler != channelHandlers_.constEnd() && *handler)
        (*handler)(text);
}

} // namespace tarvo
