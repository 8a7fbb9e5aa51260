#pragma once
// An owner-drawn button made of up to six pictures (normal, hover, down,
// disabled, checked, third state), with hover tracking, a tool tip and a
// window region cut from a key colour or combined from shape figures.

#include "Viewer/skin/buttons/ShapeFigure.h"
#include "Viewer/skin/buttons/TrackLookCheckButton.h"
#include "Viewer/skin/qt/BitmapResources.h"

#include <QImage>
#include <QRegion>

#include <array>
#include <optional>

class CqxUIBnTrackLookImgAutoRGN : public qarn::skin::TrackLookCheckButton {
    Q_OBJECT
public:
    enum Picture { Normal, Hover, Down, Disabled, Checked, Third, PictureCount };
    // A tool-tip colour left as the style has it.
    static constexpr int32_t kNoColour = -1;

    explicit CqxUIBnTrackLookImgAutoRGN(QWidget* parent = nullptr);

    // Drops all six pictures, then loads each id that is not 0 through
    // `loader`. False (the button left undrawn) when the normal one does not
    // load; else the button takes the normal picture's size.
    bool LoadBitmaps(unsigned normal, unsigned hover, unsigned down, unsigned disabled, unsigned checked,
        unsigned third, const BitmapResourceLoader& loader = LoadBitmapResource);
    // The same from bitmap files by name; an empty name loads nothing.
    bool LoadBitmaps(const std::array<QString, PictureCount>& files);

    // The picture the button shows now, or none when that state has none.
    std::optional<Picture> ShownPicture() const;
    const QImage& PictureOf(Picture which) const { return m_pictures[which]; }

    // The window region: the normal picture without `key` (0x00RRGGBB).
    void SetRegionColour(uint32_t key);
    // The window region combined from `shapes`; an empty result hides the
    // whole button; without a list nothing happens.
    void SetShapeRegion(const qarn::skin::ShapeList* shapes);
    const std::optional<QRegion>& WindowRegion() const { return m_region; }

    // The first call creates the tip with its colours (COLORREF 0x00BBGGRR,
    // kNoColour keeps the style's); later calls only change the text.
    void SetToolTip(const QString& text, int32_t background = kNoColour, int32_t textColour = kNoColour);
    void SetToolTipText(const QString& text) { SetToolTip(text); }
    void SetToolTipBkColour(int32_t colour);
    void SetToolTipTextColour(int32_t colour);
    int32_t ToolTipBkColour() const { return m_tipBackground; }
    int32_t ToolTipTextColour() const { return m_tipText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool TakePictures(std::array<QImage, PictureCount> pictures);
    void ApplyRegion(const QRegion& region);
    void ApplyTipColours();

    std::array<QImage, PictureCount> m_pictures;
    QSize m_imageSize;
    std::optional<QRegion> m_region;
    bool m_tipCreated = false;
    int32_t m_tipBackground = kNoColour;
    int32_t m_tipText = kNoColour;
};
