#pragma once
// Reads the files of an ISO 9660 image through libisofs, for tests that
// check what a burn wrote. Link PkgConfig::BURN.

#include <cstdint> // libisofs.h uses the fixed-width types without including them
#include <libisofs/libisofs.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qarn::test {

// Reads a file of an ISO image through libisofs; nothing when absent.
struct IsoReader {
    explicit IsoReader(const std::filesystem::path& file)
    {
        iso_init();
        IsoDataSource* source = nullptr;
        if (iso_data_source_new_from_file(file.c_str(), &source) < 0)
            return;
        IsoReadOpts* opts = nullptr;
        iso_read_opts_new(&opts, 0);
        iso_image_new("read", &image);
        IsoReadImageFeatures* features = nullptr;
        ok = iso_image_import(image, source, opts, &features) >= 0;
        if (features)
            iso_read_image_features_destroy(features);
        iso_read_opts_free(opts);
        iso_data_source_unref(source);
    }
    ~IsoReader()
    {
        if (image)
            iso_image_unref(image);
    }
    std::string VolumeId() const { return iso_image_get_volume_id(image); }
    std::optional<std::string> Read(const std::string& path) const
    {
        IsoNode* node = nullptr;
        if (iso_tree_path_to_node(image, path.c_str(), &node) != 1 || iso_node_get_type(node) != LIBISO_FILE)
            return std::nullopt;
        IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
        if (iso_stream_open(stream) < 0)
            return std::nullopt;
        std::string bytes;
        char block[65536];
        for (int got; (got = iso_stream_read(stream, block, sizeof block)) > 0;)
            bytes.append(block, static_cast<size_t>(got));
        iso_stream_close(stream);
        return bytes;
    }

    IsoImage* image = nullptr;
    bool ok = false;
};

} // namespace qarn::test
