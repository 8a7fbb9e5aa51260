#pragma once

// Which program's reading rules a record parser follows.
//   Viewer:   the viewer's own (prefix-only scrambler for flags 0x10).
//   Search:   the motion search program: the scrambler only for flags 0x04
//             and over the whole payload; the fixed-key stream mode of
//             flags exactly 0x40.
//   Enhance:  the post-processing program: as Search, and the video
//             property's block mask is sized by the picture,
//             (width / 16) x (height / 16) bits.
// All three read the fragment fields in the form the file's version has.
enum class QsfDialect { Viewer, Search, Enhance };
