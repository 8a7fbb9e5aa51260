#pragma once

#include <string>
#include <vector>

// 24-bit pictures as the post-processing core keeps them, in and out of PNG
// files.
struct BgrPicture {
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    std::vector<unsigned char> bytes; // blue, green, red; rows without padding
};

// Top-down rows of the picture (a bottom-up one is turned over).
BgrPicture TopDown(const BgrPicture& picture);
BgrPicture BottomUp(const BgrPicture& picture);

bool SavePng(const BgrPicture& picture, const std::string& path);
// Empty (width 0) when the file is no picture.
BgrPicture LoadPng(const std::string& path);
