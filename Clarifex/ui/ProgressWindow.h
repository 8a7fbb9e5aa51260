#pragma once
// The small window with one progress bar that the engine's deinterlace job
// and the reader's index building drive.

#include "Clarifex/core/ProgressSink.h"

#include <QDialog>

class QProgressBar;

namespace qarn::clarifex {

class SkinDresser;

class CPostProcessProgress : public QDialog, public ProgressSink {
public:
    CPostProcessProgress(QWidget* owner, SkinDresser& skin);
    ~CPostProcessProgress() override;

    void SetRange(int low, int high) override;
    void SetPosition(int position) override;
    void Show(bool visible) override;

    QProgressBar* Bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinDresser& m_skin;
    QProgressBar* m_bar = nullptr;
};

} // namespace qarn::clarifex
