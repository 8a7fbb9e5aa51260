#pragma once
// The About box: its skin dialog's picture and two lines of words.

#include <QDialog>

class QLabel;
class QPushButton;

namespace qarn::clarifex {

class SkinDresser;

class CAboutDlg : public QDialog {
public:
    CAboutDlg(QWidget* owner, SkinDresser& skin);
    ~CAboutDlg() override;

    QLabel* Line(int i) const { return i == 0 ? m_about : m_deinterlace; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinDresser& m_skin;
    QLabel* m_about = nullptr;
    QLabel* m_deinterlace = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace qarn::clarifex
