// A test of the spine: the shared spine state back to its start, and a
// recording desktop that has window main.
#pragma once

#include <mutex>

#include <gtest/gtest.h>

#include "lib/window_placement.h"
#include "spine/spine_commands.h"
#include "support/recording_app.h"

namespace tavro::testing {

class SpineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpineStore& store = spine_store();
    std::lock_guard lock(store.mu);
    store.abandoned = false;
    store.state = SpineState{};
    windows_place_themselves() = true;
    app.add_window("main");
  }
  RecordingApp app;
};

}  // namespace tavro::testing
