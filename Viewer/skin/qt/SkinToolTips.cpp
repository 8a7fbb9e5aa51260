/*
 * Answers a window's tooltip requests from a list of rectangles. The constructor installs the
 * object as an event filter on the window, which is also its parent, and eventFilter looks up the
 * text under the cursor with TextAt.
 */
#include "Viewer/skin/qt/SkinToolTips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

SkinToolTips::SkinToolTips(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void SkinToolTips::AddTool(int id, const QRect& rect, const QString& text)
{
    m_tools.push_back({ id, rect, text });
}

void SkinToolTips::UpdateToolText(int id, const QString& text)
{
    for (Tool& tool : m_tools) {
        if (tool.id == id)
            tool.text = text;
    }
}

std::optional<QString> SkinToolTips::TextAt(const QPoint& point) const
{
    for (const Tool& tool : m_tools) {
        if (tool.rect.contains(point))
            return tool.text;
    }
    return std::nullopt;
}

bool SkinToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto text = TextAt(help->pos());
    // A tool with an empty text acts like no tool. The event is consumed either way, so it does
    // not go on to the window.
    if (!text || text->isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), *text, m_window);
    return true;
}
