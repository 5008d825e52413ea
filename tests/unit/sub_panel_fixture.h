// A fixture for the settings panel's sub-panels: the fake panel services, an image list with
// pixels, recorded messages, and an open settings-panel session on a working copy of a new
// instance. Both records are registered holders of blocks, so what they drop is released.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_host_services.h"
#include "fake_panel_services.h"
#include "host/messages.h"
#include "panel/panel_session.h"
#include "record/instance_lifecycle.h"
#include "record/record_ownership.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace fakeimages {

struct Image {
    int width, height;
    std::vector<unsigned char> rgb;  // row by row
};

inline std::vector<Image> *theImages = nullptr;

inline const Image &imageOf(host::ImageHandle handle) {
    return (*theImages)[reinterpret_cast<std::uintptr_t>(handle) - 1];
}
inline void pixelRgb(host::ImageHandle handle, int column, int row, unsigned char rgb[3]) {
    const Image &image = imageOf(handle);
    EXPECT_TRUE(column >= 0 && column < image.width && row >= 0 && row < image.height);
    std::memcpy(rgb, &image.rgb[(row * image.width + column) * 3], 3);
}
// The host's own luminance; the sub-panels take it as it comes.
inline int pixelLuma(host::ImageHandle handle, int column, int row) {
    unsigned char c[3];
    pixelRgb(handle, column, row, c);
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
}

}  // namespace fakeimages

struct RecordedMessage {
    std::string first, second;
};
inline std::vector<RecordedMessage> *theMessages = nullptr;
inline void recordError(const char *first, const char *second) {
    theMessages->push_back({first, second});
}

class SubPanelTest : public FakeHostTest {
  protected:
    void SetUp() override {
        FakeHostTest::SetUp();
        fakeimages::theImages = &images_;
        theMessages = &messages_;
        imageList_ = fake::kImageList;
        imageList_.pixelRgb = fakeimages::pixelRgb;
        imageList_.pixelLuma = fakeimages::pixelLuma;
        messageService_.error = recordError;
        auto &s = velluto::moduleState().services;
        s.imageList = &imageList_;
        s.panels = panels_.services();
        s.messages = &messageService_;
        savedChannel_ = velluto::panelState().currentChannel;
        instance_ = velluto::createInstance();
        workingCopy_ = velluto::createInstance();
        // The working copy shares the instance's blocks, as the settings panel's does; its own
        // first block goes once nothing holds it.
        velluto::SpectrumBlock *own = workingCopy_->spectra[0];
        velluto::copyInstance(*instance_, *workingCopy_);
        velluto::releaseDroppedBlocks(&own, 1);
        velluto::panelSession().instance = instance_;
        velluto::panelSession().workingCopy = workingCopy_;
    }
    void TearDown() override {
        velluto::destroyInstance(instance_);
        velluto::destroyInstance(workingCopy_);
        velluto::panelSession() = velluto::PanelSession{};
        velluto::panelState().currentChannel = savedChannel_;
        EXPECT_EQ(panels_.unansweredOpens(), 0) << "a panel opened with no script to run";
        FakeHostTest::TearDown();
    }

    // An image of the fake list whose pixel (x, y) is colour(x, y).
    template <typename Colour>
    host::ImageHandle addImage(int width, int height, Colour color) {
        fakeimages::Image image{width, height, {}};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const fake::Rgb c = color(x, y);
                image.rgb.insert(image.rgb.end(),
                                 {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                  static_cast<unsigned char>(c.b)});
            }
        }
        images_.push_back(image);
        return reinterpret_cast<host::ImageHandle>(images_.size());
    }

    void script(fake::Panels::User s) { panels_.queueUser(std::move(s)); }

    velluto::MapperInstance &workingCopy() { return *workingCopy_; }
    velluto::MapperInstance &instance() { return *instance_; }

    fake::Panels panels_;
    std::vector<fakeimages::Image> images_;
    std::vector<RecordedMessage> messages_;
    velluto::MapperInstance *instance_ = nullptr;
    velluto::MapperInstance *workingCopy_ = nullptr;

  private:
    host::ImageListService imageList_{};
    host::MessageService messageService_{};
    int savedChannel_ = 0;
};
