#pragma once
// A button of the program's own dialogs: a rounded rectangle filled with a
// vertical gradient from bright blue to nearly black and a white caption,
// moved one pixel right and down while pressed.

#include <QAbstractButton>
#include <QColor>

class CRgnButton : public QAbstractButton {
public:
    explicit CRgnButton(QWidget* parent = nullptr) : QAbstractButton(parent) {}

    void SetCorners(int width, int height);
    void SetBackColor(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cornerWidth = 0;
    int m_cornerHeight = 0;
    QColor m_back = Qt::white;
};
