#pragma once
// Pictures kept in the project (tests/ui/reference/): a rendered RGB image is compared pixel for
// pixel with its kept PNG; on a mismatch the made image is written into the build tree and both
// files are named in the failure.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/gx/DrawGx.h"

namespace picture {

inline bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = unsigned(w);
  img.height = unsigned(h);
  img.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

inline bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, int w, int h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  if (img.width != unsigned(w) || img.height != unsigned(h)) {
    png_image_free(&img);
    return false;
  }
  rgb.assign(PNG_IMAGE_SIZE(img), 0);
  return png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) != 0;
}

// A draw context over a cleared w x h target with depth, read back as packed RGB rows.
struct PictureTarget {
  std::unique_ptr<DrawGx> draw{DrawGx::MakeNew()};
  SfRenderTargetGx target;
  int w, h;

  PictureTarget(int width, int height) : w(width), h(height) {
    target.Init(w, h, true);
    SSlave<RenderTargetGx> ref;
    ref = &target;
    draw->SetTarget(ref);
    draw->ClearTarget(true, true, false);
  }
  std::vector<uint8_t> Rgb() {
    std::vector<uint8_t> rgb(size_t(3) * w * h);
    EXPECT_TRUE(draw->ReadPixels(0, 0, w, h, rgb.data(), e_ColorChannelsRGB));
    return rgb;
  }
};

// made: w x h packed RGB rows; name: the kept picture's file name without ".png".
inline void ExpectKeptPicture(const std::vector<uint8_t>& made, int w, int h, const std::string& name) {
  const std::string reference = std::string(KELBO_TEST_SOURCE_DIR) + "/ui/reference/" + name + ".png";
  const std::string written = std::string(KELBO_TEST_BINARY_DIR) + "/" + name + "_made.png";
  std::vector<uint8_t> kept;
  const bool read = ReadPng(reference, kept, w, h);
  if (read && kept == made) return;
  ASSERT_TRUE(WritePng(written, made, w, h));
  int differing = 0;
  if (read)
    for (size_t i = 0; i + 2 < made.size(); i += 3)
      differing += made[i] != kept[i] || made[i + 1] != kept[i + 1] || made[i + 2] != kept[i + 2];
  ADD_FAILURE() << (read ? std::to_string(differing) + " pixels differ"
                         : std::string("cannot read the picture"))
                << "\n  kept: " << reference << "\n  made: " << written;
}

}  // namespace picture
