// A fixture for the settings panel's sub-panels: the stand-in host's panel services, an image
// list with pixels, recorded messages, and an open settings-panel session on a working copy of
// a new instance. Both records are registered holders of blocks, so what they drop is released.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_host_services.h"
#include "host/messages.h"
#include "hostsim/panels/panel_services.h"
#include "panel/panel_session.h"
#include "record/instance_lifecycle.h"
#include "record/record_ownership.h"
#include "services/module_state.h"
#include "services/panel_state.h"
#include "stand_in_panels.h"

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
        panels_.setUser(users_);
        s.panels = panels_.record();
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
        EXPECT_EQ(users_->unanswered(), 0) << "a panel opened with no script to run";
        EXPECT_EQ(users_->waiting(), 0u) << "a script waited for a panel that never opened";
        EXPECT_TRUE(panels_.interfaceProblems().empty()) << panels_.interfaceProblems().front();
        EXPECT_TRUE(panels_.userErrors().empty()) << panels_.userErrors().front();
        FakeHostTest::TearDown();
    }

    // An image of the fake list whose pixel (x, y) is colour(x, y).
    template <typename Colour>
    host::ImageHandle addImage(int width, int height, Colour color) {
        fakeimages::Image image{width, height, {}};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const testsupport::Rgb c = color(x, y);
                image.rgb.insert(image.rgb.end(),
                                 {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                  static_cast<unsigned char>(c.b)});
            }
        }
        images_.push_back(image);
        return reinterpret_cast<host::ImageHandle>(images_.size());
    }

    // The next panel to open runs `s`, which answers nonzero for OK and zero for Cancel.
    void script(std::function<int(hostsim::PanelView &)> s) {
        users_->add(testsupport::closingWith(std::move(s)));
    }

    velluto::MapperInstance &workingCopy() { return *workingCopy_; }
    velluto::MapperInstance &instance() { return *instance_; }

    hostsim::PanelServices panels_;
    std::shared_ptr<testsupport::QueuedUsers> users_ = std::make_shared<testsupport::QueuedUsers>();
    std::vector<fakeimages::Image> images_;
    std::vector<RecordedMessage> messages_;
    velluto::MapperInstance *instance_ = nullptr;
    velluto::MapperInstance *workingCopy_ = nullptr;

  private:
    host::ImageListService imageList_{};
    host::MessageService messageService_{};
    int savedChannel_ = 0;
};
