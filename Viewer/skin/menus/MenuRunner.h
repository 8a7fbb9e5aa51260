#pragma once
// Runs a popup menu at a screen position and answers the chosen command id
// (0 for none). On screen it is QMenu::exec; tests record the call and pick.

#include <QPoint>

class QMenu;

class MenuRunner {
public:
    virtual ~MenuRunner() = default;
    // `topLeft`: where the menu's top-left corner goes; `flags`: the popup
    // flags it was placed by.
    virtual int Run(QMenu& menu, QPoint topLeft, unsigned flags) = 0;
};

class QtMenuRunner : public MenuRunner {
public:
    int Run(QMenu& menu, QPoint topLeft, unsigned flags) override;
};
