/*
 * Turns request lines from a local socket into lookups and input events on the program's own
 * widgets. Accept ties each admitted socket to Serve, which reads whole lines and writes back what
 * Answer returns; Answer finds its widget through FindAgentWidget and then reads it or acts on it.
 * Clicks, keys and menu choices are queued, so the reply is sent before a dialog they open starts
 * its own loop. Widgets are touched directly, so requests must be answered on the user-interface
 * thread.
 */
#include "Viewer/shell/ProgramAgent.h"

#include "Viewer/shell/core/InstanceLock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace qarn::shell {
namespace {

// Bounds in bytes both a single read of a request and the unterminated data a client may leave
// waiting.
constexpr qint64 kMaxRequest = 4096;

// Tabs and line breaks separate entries and replies in the protocol, so they become spaces:
// "&Save\tCtrl+S" gives "Save Ctrl+S". Matches uses the same form, so a button text or title read
// from a reply can be compared as it is.
QString Plain(QString text)
{
    return text.remove('&').replace('\n', ' ').replace('\t', ' ');
}

std::string Flat(const QString& text)
{
    return Plain(text).toStdString();
}

bool Matches(QWidget* widget, const QString& name, const QString& className)
{
    // inherits accepts base classes too, so "@QAbstractButton" also finds a QPushButton.
    if (!className.isEmpty() && !widget->inherits(className.toLatin1().constData()))
        return false;
    // A class-only selector arrives with an empty name, and the class test above has then already
    // decided.
    if (name.isEmpty())
        return true;
    if (widget->objectName() == name)
        return true;
    if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && Plain(button->text()) == name)
        return true;
    return widget->isWindow() && Plain(widget->windowTitle()) == name;
}

// Visible windows to search, the active modal dialog first.
QList<QWidget*> SearchRoots()
{
    // The order matters: FindWidget numbers its matches in the order of these roots, and the
    // contains checks keep a window from being listed twice.
    QList<QWidget*> roots;
    if (QWidget* modal = QApplication::activeModalWidget())
        roots.push_back(modal);
    // Then the active window: a modeless dialog's ids come before the
    // main window's.
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible() && !roots.contains(active))
        roots.push_back(active);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !roots.contains(top))
            roots.push_back(top);
    return roots;
}

QWidget* MainWindow()
{
    // Dialogs owned by another window have a parent and are passed over, as are menus and modal
    // windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->parentWidget() == nullptr && !top->inherits("QMenu") && !top->isModal())
            return top;
    return nullptr;
}

Qt::Key KeyNamed(const std::string& name)
{
    static const std::map<std::string, Qt::Key> keys = {{"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
        {"Tab", Qt::Key_Tab}, {"Backspace", Qt::Key_Backspace}, {"Space", Qt::Key_Space}};
    const auto it = keys.find(name);
    return it == keys.end() ? Qt::Key_unknown : it->second;
}

void PostKey(QWidget* widget, Qt::Key key, const QString& text)
{
    // postEvent takes ownership of the event, so it must be on the heap. Press and release are
    // delivered in the order posted.
    QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostClick(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // click() does nothing on a disabled button, and the queued call is dropped if the button
        // is destroyed first.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    }
    // Other widgets get a press and release at their centre: 100 by 20 pixels gives (50, 10).
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    QApplication::postEvent(widget,
        new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The second button argument is the state after the event, so a release reports no button
    // held.
    QApplication::postEvent(widget,
        new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

std::string TextOf(QWidget* widget)
{
    if (const auto* label = qobject_cast<QLabel*>(widget))
        return Flat(label->text());
    if (const auto* edit = qobject_cast<QLineEdit*>(widget))
        return Flat(edit->text());
    if (const auto* text = qobject_cast<QTextEdit*>(widget))
        return Flat(text->toPlainText());
    if (const auto* button = qobject_cast<QAbstractButton*>(widget))
        return Flat(button->text());
    // Only the first column of the top-level rows is read. Each row is cleaned before joining, so
    // a tab inside a row cannot pass for a separator.
    if (const auto* list = qobject_cast<QAbstractItemView*>(widget); list && list->model()) {
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            rows.push_back(Plain(list->model()->index(row, 0).data().toString()));
        return rows.join('\t').toStdString();
    }
    return Flat(widget->windowTitle());
}

// The visible popup menu's actions, or of every visible menu.
QList<QAction*> MenuActions()
{
    QList<QAction*> actions;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    actions.push_back(action);
    return actions;
}

} // namespace

namespace {

QWidget* FindWidget(QString sel)
{
    int wanted = 0;
    // N counts from 0, so "ok#1" is the second match. A '#' at the very start, or one not followed
    // by a number, stays part of the name.
    if (const qsizetype hash = sel.lastIndexOf('#'); hash > 0) {
        bool ok = false;
        const int n = sel.mid(hash + 1).toInt(&ok);
        if (ok) {
            wanted = n;
            sel = sel.left(hash);
        }
    }
    QString className;
    // A selector holds either a class or a name: '@' moves the whole text to className and leaves
    // the name empty.
    if (sel.startsWith('@')) {
        className = sel.mid(1);
        sel.clear();
    }
    int seen = 0;
    for (QWidget* root : SearchRoots()) {
        // The root goes first because findChildren returns only descendants, and the window itself
        // may be what is sought.
        QList<QWidget*> widgets{root};
        widgets += root->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (!widget->isVisible() || !Matches(widget, sel, className))
                continue;
            // The counter runs on from one root to the next, so N may select a match in a later
            // window.
            if (seen++ == wanted)
                return widget;
        }
    }
    return nullptr;
}

} // namespace

QWidget* FindAgentWidget(const std::string& selector)
{
    const QString sel = QString::fromStdString(selector);
    QWidget* widget = FindWidget(sel);
    // The second try runs only if the first found nothing and there is a '_' to replace:
    // "Save_Clip" then becomes "Save Clip".
    return widget != nullptr || !sel.contains('_') ? widget : FindWidget(QString(sel).replace('_', ' '));
}

ProgramAgent::ProgramAgent(QObject* parent) : QObject(parent)
{
    const char* path = std::getenv("QARN_TEST_AGENT");
    if (path == nullptr || *path == '\0')
        return;
    m_server = new QLocalServer(this);
    // Socket options take effect only if set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A run that ended abruptly can leave its socket file behind, and listen would then fail
    // because the name is taken.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        delete m_server;
        // Resetting the pointer makes Listening report false after a failed start.
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ProgramAgent::Accept);
}

ProgramAgent::~ProgramAgent() = default;

void ProgramAgent::AddProbe(const std::string& name, std::function<std::string()> probe)
{
    // A second probe under the same name replaces the first. The function runs at each request, so
    // the reply holds the current value.
    m_probes[name] = std::move(probe);
}

void ProgramAgent::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connected before the user check, so a refused socket is also deleted once abort
        // disconnects it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (PeerUserId(static_cast<int>(socket->socketDescriptor())) != static_cast<long>(::getuid())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
    }
}

void ProgramAgent::Serve(QLocalSocket* socket)
{
    // Requests that arrive while one is answered wait for the next turn.
    QPointer<QLocalSocket> guard(socket);
    // Answering can run other code, during which the socket may be deleted; the guard then turns
    // null and the socket must not be touched.
    while (guard && socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxRequest).trimmed();
        const std::string reply = Answer(line.toStdString());
        if (!guard)
            return;
        socket->write(QByteArray::fromStdString(reply) + '\n');
        // Sends the reply now instead of waiting for control to return to the event loop.
        socket->flush();
    }
    // 5000 bytes without a line break end the connection, while 3000 are kept until the rest of
    // the line arrives.
    if (guard && !socket->canReadLine() && socket->bytesAvailable() > kMaxRequest)
        socket->abort();
}

std::string ProgramAgent::Answer(const std::string& line)
{
    // "type edit hello world" splits into verb "type", first "edit" and after "hello world", while
    // rest keeps "edit hello world". Missing parts become empty strings.
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    std::string first = rest.substr(0, rest.find(' '));
    const std::string after = rest.find(' ') == std::string::npos ? std::string() : rest.substr(rest.find(' ') + 1);

    if (verb == "windows") {
        std::string titles;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->inherits("QMenu"))
                continue;
            titles += (titles.empty() ? "" : "\t") + Flat(top->windowTitle());
        }
        return titles;
    }
    if (verb == "modal") {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return {};
        const std::string title = Flat(modal->windowTitle());
        // The "@" form can be sent back as a selector for the untitled dialog.
        return title.empty() ? std::string("@") + modal->metaObject()->className() : title;
    }
    if (verb == "resizable") {
        // Whether a window manager may resize the window (the open modal
        // one when none is named): "1", "0", or "none".
        QWidget* window = first.empty() ? QApplication::activeModalWidget() : FindAgentWidget(first);
        if (window == nullptr)
            return "none";
        window = window->window();
        // A window fixed in both directions has equal limits. One fixed to 360 pixels wide but
        // free in height still gives "1".
        return window->minimumSize() != window->maximumSize() ? "1" : "0";
    }
    if (verb == "probe") {
        // The whole remainder is the name, so a probe's name may contain spaces.
        const auto it = m_probes.find(rest);
        return it == m_probes.end() ? "none" : it->second();
    }
    if (verb == "actions") {
        std::string list;
        for (QAction* action : MenuActions())
            list += (list.empty() ? "" : "\t") + Flat(action->text()) + (action->isEnabled() ? ":1" : ":0");
        return list;
    }
    if (verb == "trigger") {
        const QString name = QString::fromStdString(rest);
        // The first action with this text decides the reply. Its name is taken as written, spaces
        // included, without the '_' replacement of selectors.
        for (QAction* action : MenuActions()) {
            if (Plain(action->text()) != name)
                continue;
            if (!action->isEnabled())
                return "disabled";
            // Chosen as a person chooses it, so that a menu run by exec()
            // returns it: made current in its menu and taken with Return.
            QPointer<QAction> target(action);
            QMetaObject::invokeMethod(
                this,
                [target] {
                    if (!target)
                        return;
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        auto* menu = qobject_cast<QMenu*>(top);
                        if (!menu || !menu->isVisible() || !menu->actions().contains(target.data()))
                            continue;
                        menu->setActiveAction(target);
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                        QApplication::sendEvent(menu, &press);
                        return;
                    }
                    // Reached when the menu has closed in the meantime but the action still
                    // exists.
                    target->trigger();
                },
                Qt::QueuedConnection);
            return "ok";
        }
        return "none";
    }
    if (verb == "grab") {
        QWidget* target = after.empty() ? QApplication::activeModalWidget() : FindAgentWidget(after);
        if (target == nullptr)
            target = MainWindow();
        if (target == nullptr || first.empty())
            return "failed";
        QPixmap picture = target->grab();
        if (after.empty() && target == MainWindow()) {
            // An open popup menu is drawn where it stands over the window.
            QPainter painter(&picture);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
                    painter.drawPixmap(menu->pos() - target->mapToGlobal(QPoint(0, 0)), menu->grab());
        }
        return picture.save(QString::fromStdString(first), "PNG") ? "ok" : "failed";
    }

    QWidget* widget = FindAgentWidget(first);
    // Answered before the null check because a missing widget is a valid result here; the verbs
    // below can rely on a widget.
    if (verb == "find")
        return widget ? "1" : "0";
    if (widget == nullptr)
        return "none";
    if (verb == "text")
        return TextOf(widget);
    if (verb == "current") {
        const auto* list = qobject_cast<QAbstractItemView*>(widget);
        return list ? Flat(list->currentIndex().data().toString()) : "none";
    }
    if (verb == "enabled")
        return widget->isEnabled() ? "1" : "0";
    if (verb == "checked") {
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        return button && button->isChecked() ? "1" : "0";
    }
    if (verb == "click") {
        PostClick(widget);
        return "ok";
    }
    if (verb == "type") {
        widget->setFocus(Qt::OtherFocusReason);
        for (const QChar c : QString::fromStdString(after))
            PostKey(widget, c.unicode() < 128 ? static_cast<Qt::Key>(c.toUpper().unicode()) : Qt::Key_unknown, QString(c));
        return "ok";
    }
    if (verb == "clickat") {
        const size_t gap = after.find(' ');
        if (gap == std::string::npos)
            return "bad point";
        // atoi stops at the space, so "12 30" yields 12 from the start and 30 from just after the
        // gap.
        QPointF local(std::atoi(after.c_str()), std::atoi(after.c_str() + gap + 1));
        // A list or other scroll area takes its clicks on its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            // The point is converted from the area to its viewport before widget changes, since
            // the area's frame or headers can shift the viewport's origin.
            local = area->viewport()->mapFrom(widget, local);
            widget = area->viewport();
        }
        const QPointF global = widget->mapToGlobal(local);
        QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                            Qt::LeftButton, Qt::NoModifier));
        QApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                            Qt::NoButton, Qt::NoModifier));
        return "ok";
    }
    if (verb == "clear") {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (edit == nullptr)
            return "not an edit";
        edit->clear();
        return "ok";
    }
    if (verb == "key") {
        const Qt::Key key = KeyNamed(after);
        if (key == Qt::Key_unknown)
            return "unknown key";
        widget->setFocus(Qt::OtherFocusReason);
        // Return and Space carry the text a keyboard would send; Escape, Tab and Backspace act by
        // their code alone.
        PostKey(widget, key, key == Qt::Key_Return ? "\r" : key == Qt::Key_Space ? " " : QString());
        return "ok";
    }
    // An unknown verb gets here only if its selector matched a widget; otherwise "none" was
    // returned above.
    return "unknown request";
}

} // namespace qarn::shell
