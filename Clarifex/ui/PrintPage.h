#pragma once
// The printed page of the picture: the header picture, the picture (a field
// picture 720 wide made 720 x 480), two logo lines, the title and four
// labelled lines (date, time, camera number, camera title), on a logical
// page of 750 x 1000 units centred on the device with the same aspect.

#include "Clarifex/ui/core/PictureOutput.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

class QPaintDevice;

namespace qarn::clarifex {

struct PrintTexts {
    std::string title;     // "PrintRecordString", left out for Japanese
    std::string dateLabel; // "PrintDateString"
    std::string timeLabel; // "PrintTimeString"
    std::string cameraLabel;      // "PrintCameraNum"
    std::string cameraTitleLabel; // "PrintCameraTitleNum"
    std::string noPictureTitle;   // "PrintTilteString"
    std::string font = "DejaVu Sans";
};

struct PrintPictures {
    QImage header; // at (55, 10)
    QImage footer; // at (55, 910)
    QImage logo;   // at (55, 650) and (55, 840)
};

// The page's date and time: the locale's long date (with its day name for
// the Japanese language), and its time with hours in two digits and, but in
// Japanese, the milliseconds.
QString PrintDate(const PictureTime& time, int languageIndex);
QString PrintTime(const PictureTime& time, int languageIndex);

// The four labelled lines; an empty camera title leaves its label alone
// unless the picture could not be drawn.
QStringList PrintLines(const PrintTexts& texts, const PictureTime& time, int channel, const std::string& title,
                       bool pictureDrawn, int languageIndex);

// Draws the page on the device; false when the painter cannot start.
bool DrawPrintPage(QPaintDevice& device, const BgrPicture& picture, const PrintTexts& texts,
                   const PrintPictures& pictures, const PictureTime& time, int channel, const std::string& title,
                   int languageIndex);

} // namespace qarn::clarifex
