// The stand-in host: owns every service and answers the global lookup by service name.
#pragma once

#include <set>
#include <string>

#include "host/global_lookup.h"
#include "hostsim/envelope_service.h"
#include "hostsim/global_memory.h"
#include "hostsim/image_list.h"
#include "hostsim/messages.h"
#include "hostsim/panels/panel_services.h"
#include "hostsim/scene.h"
#include "hostsim/user_actions.h"

namespace hostsim {

// The global lookup has no context, so one Host is current at a time: the latest constructed,
// until it is destroyed.
class Host {
  public:
    Host();
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    static Host *current() { return current_; }
    // The host's global lookup: the current Host's service of that name, or null.
    static void *lookup(const char *serviceName, int useType);
    static host::GlobalLookup globalLookup() { return &Host::lookup; }

    // The lookup answers null for a withheld service until it is offered again.
    void withholdService(const std::string &name) { withheld_.insert(name); }
    void offerService(const std::string &name) { withheld_.erase(name); }

    void setImagesDirectory(const std::string &directory) { imagesDirectory_ = directory; }
    const std::string &imagesDirectory() const { return imagesDirectory_; }
    void setFramesPerSecond(double framesPerSecond) {
        envelopes_.setFramesPerSecond(framesPerSecond);
    }
    double framesPerSecond() const { return envelopes_.framesPerSecond(); }

    GlobalMemory &memory() { return memory_; }
    Scene &scene() { return scene_; }
    EnvelopeService &envelopes() { return envelopes_; }
    Messages &messages() { return messages_; }
    PanelServices &panels() { return panels_; }

    // Told of every user action at the panels and every answer to a request (none: nobody).
    void setActionObserver(UserActionObserver observer) { actionObserver_ = std::move(observer); }
    void noteAction(const UserAction &action, bool finished) const {
        if (actionObserver_) actionObserver_(action, finished);
    }

    ImageList images;

  private:
    void *service(const std::string &name);
    static const char *directoryInfo(const char *kind);

    static Host *current_;
    GlobalMemory memory_;
    Scene scene_;
    EnvelopeService envelopes_;
    Messages messages_;
    PanelServices panels_;
    std::string imagesDirectory_;
    std::set<std::string> withheld_;
    UserActionObserver actionObserver_;
};

}  // namespace hostsim
