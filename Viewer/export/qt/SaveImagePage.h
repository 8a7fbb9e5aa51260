#pragma once
// clsSaveImage: the page "Copy Still Image": up to 100 still pictures of
// one camera from the picture it shows, as BMP or JPEG, with the channel's
// picture adjustment and a band with date, time, camera and title.

#include "Viewer/export/StillExporter.h"
#include "Viewer/export/qt/SavePage.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace qarn::exportqt {

class clsProgressCtrl;

class clsSaveImage : public SavePage {
public:
    static constexpr int kBmpId = 1096;
    static constexpr int kJpgId = 1097;
    static constexpr int kCountId = 1066;
    static constexpr int kFillId = 1363;

    // `stills` saves the pictures (its image-save object and band).
    clsSaveImage(SavePageServices services, exporting::IStillExporter& stills, QWidget* parent = nullptr);
    ~clsSaveImage() override;

    QRadioButton& Bmp() { return *m_bmp; }
    QRadioButton& Jpg() { return *m_jpg; }
    QSpinBox& Count() { return *m_count; }
    QCheckBox& Fill() { return *m_fill; }
    // The count window while an export saves pictures.
    clsProgressCtrl* CountWindow() { return m_progress.get(); }

    void OnStartCopy();

private:
    void OnCameraChanged();
    void OnFillClicked();
    void EnableControls(bool enable) override;
    void Finished(exporting::ExportResult result);

    exporting::IStillExporter& m_stills;
    QRadioButton* m_bmp;
    QRadioButton* m_jpg;
    QSpinBox* m_count;
    QCheckBox* m_fill;
    std::unique_ptr<clsProgressCtrl> m_progress;
};

} // namespace qarn::exportqt
