#pragma once
// The default skin's file for one language, from the layout tables and the
// language's texts (each missing text in English).

#include <QMap>
#include <QRect>
#include <QString>

namespace skinmaker {

using Texts = QMap<QString, QString>;

// "Key=Value" lines, UTF-8; blank lines and lines starting with "#" skipped.
// A missing file gives no texts.
Texts ReadTexts(const QString& path);

// The picture files the skin names, by element.
QString ButtonFile(const std::string& name);
QString SliderFile(const char* name);
QString ThumbFile(const char* name);
QString MenuIconFile(const char* item);
inline const char* kBackgroundFile = "main_bg.bmp";
inline const char* kSourceFile = "sources.bmp";
inline const char* kTimeFile = "time.bmp";
inline const char* kDstTimeFile = "dst_time.bmp";
// Where a button cut from the source image sits in it.
QRect SourceCell(const std::string& name, int number);

QString SkinXml(const Texts& texts, const Texts& english);

} // namespace skinmaker
