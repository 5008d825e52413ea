// A panel opened on committed settings shows them as the panel that made them did (a page's
// load applies every rule again), so one opening per group is enough; only the page is not in
// the settings: a load leaves the module on the Color page while the user's panel stays where
// it is, so the page is set before the steps.
#include "steps_replay.h"

#include <memory>
#include <optional>
#include <vector>

#include "hostsim/panels/json_script.h"

namespace edit {

namespace {

using nlohmann::json;

class PagedUser final : public hostsim::PanelUser {
  public:
    PagedUser(hostsim::ScriptUser &script, int &page) : script_(script), page_(page) {}
    void run(hostsim::PanelView &view) override {
        const std::vector<int> tabs = view.findAll(hostsim::ControlType::tabChoice);
        if (view.depth() != 0 || tabs.empty()) {
            script_.run(view);
            return;
        }
        if (page_ >= 0 && view.integer(tabs.front()) != page_) view.pick(tabs.front(), page_);
        script_.run(view);
        page_ = view.integer(tabs.front());
    }

  private:
    hostsim::ScriptUser &script_;
    int &page_;
};

}  // namespace

std::string replaySteps(render::PluginHost &plugin, host::InstanceHandle instance,
                        const json &group, int &page) {
    if (!group.is_array()) return "a group of steps is a JSON array";
    json steps = group;
    steps.push_back("ok");
    std::string error;
    std::optional<hostsim::ScriptUser> read =
        hostsim::ScriptUser::read(json{{"steps", steps}}.dump(), error);
    if (!read) return error;
    hostsim::ScriptUser script = std::move(*read);
    auto user = std::make_shared<PagedUser>(script, page);
    hostsim::Host &host = plugin.host();
    host.panels().setUser(user);
    const std::optional<int> result = plugin.openInterface(instance);
    host.panels().setUser(std::shared_ptr<hostsim::PanelUser>());
    if (!result || *result != 0) return "the settings panel could not be opened";
    if (script.failed()) return script.error();
    return {};
}

}  // namespace edit
