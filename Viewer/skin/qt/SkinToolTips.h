#pragma once
// The tooltip control of one skinned window: rectangles of the window, each
// with its text and id, answered when the window asks for a tooltip there.

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

class SkinToolTips : public QObject {
public:
    explicit SkinToolTips(QWidget* window);

    void AddTool(int id, const QRect& rect, const QString& text);
    void UpdateToolText(int id, const QString& text);
    // The text of the first tool over `point`; none when no tool is there.
    std::optional<QString> TextAt(const QPoint& point) const;
    int ToolCount() const { return static_cast<int>(m_tools.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        int id;
        QRect rect;
        QString text;
    };
    QWidget* m_window;
    std::vector<Tool> m_tools;
};
