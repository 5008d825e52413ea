// The demo scene as a scene file, so it is read, checked and rendered like any other.
#include "demo_scene.h"

#include <fstream>

#include "demo_textures.h"

namespace render {

// Supplies a complete animated scene as JSON text and writes it to a folder with the files it
// needs. writeDemo has the assets written first, then saves this text beside them as demo.json and
// hands back that path, so the demo can be loaded from disk. The text names its images and its
// mesh by bare file name, which ties it to the files writeDemoAssets produces: a name changed on
// one side has to change on the other.
const std::string &demoSceneText() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The raw string needs no escapes and ends at the closing parenthesis followed by its
    // delimiter, a sequence the JSON must not contain. Names inside it are linked: layers use the
    // keys of "images" ("spot" stands for spot_alpha.png), and referenceObjectName repeats the
    // object's own name. The animation keys sit on frames 1 and 12, the ends of "frames", so a new
    // range needs new keys. Sphere, cylinder and box heights are half their size, such as y 1.1
    // for the column of 2.2; change both together.
    static const std::string text = R"scene({
  "frames": {"first": 1, "last": 12, "rate": 12},
  "image": {"width": 640, "height": 480, "samples": 4, "depth": 3},
  "camera": {"position": [0, 2.4, -7.5], "target": [0, 0.7, 0], "fov": 52},
  "environment": {"zenith": [0.18, 0.3, 0.65], "horizon": [0.75, 0.8, 0.88],
                  "nadir": [0.2, 0.18, 0.15], "ambient": [0.12, 0.12, 0.14]},
  "lights": [
    {"type": "distant", "direction": [0.5, -1, 0.6], "color": [1, 0.97, 0.9], "intensity": 1.0},
    {"type": "point", "position": [-3, 4, -3], "color": [0.6, 0.7, 1.0], "intensity": 12}
  ],
  "images": {
    "checker": "checker.png", "marble": "marble.png", "planet": "planet.png",
    "stripes": "stripes.png", "bricks": "bricks.png", "spot": "spot_alpha.png"
  },
  "chromavale": [{"frame": 1, "values": [0, 40, 0, 0, 0, 0]},
                 {"frame": 12, "values": [0, 255, 0, 0, 0, 0]}],
  "objects": [
    {"name": "Floor", "shape": "plane", "size": [14, 14],
     "surface": {"color": [0.8, 0.8, 0.8], "diffuse": 0.9, "specular": 0.1, "reflectivity": 0.15},
     "velluto": [{"settings": {"channels": {
       "Color": {"textureImageName": "checker", "textureType": "Planer Image Map",
                 "textureAxis": "Y Axis", "textureSize": [2, 2, 2]},
       "Diffuse": {"textureImageName": "marble", "textureType": "Planer Image Map",
                   "textureAxis": "Y Axis", "textureSize": [3, 3, 3], "compositeMode": "Multiply"}
     }}}]},
    {"name": "Planet", "shape": "sphere", "radius": 0.9,
     "position": [-2.2, 0.9, 0.6],
     "rotation": [{"frame": 1, "value": [0, 0, 0]}, {"frame": 12, "value": [60, 0, 0]}],
     "surface": {"color": [0.9, 0.5, 0.2], "specular": 0.4, "glossiness": 0.5},
     "velluto": [{"settings": {"channels": {
       "Color": {"textureImageName": "planet", "textureType": "Spherical Image Map",
                 "textureAxis": "Y Axis", "edgeOpacity": 0, "edgeThreshold": 0.5,
                 "worldCoords": true, "referenceObjectName": "Planet"},
       "Specular": {"textureImageName": "planet", "textureType": "Spherical Image Map",
                    "textureAxis": "Y Axis", "negativeImage": true, "textureOpacity": 60,
                    "worldCoords": true, "referenceObjectName": "Planet"}
     }}}]},
    {"name": "Column", "shape": "cylinder", "radius": 0.45, "height": 2.2,
     "position": [2.3, 1.1, 1.2],
     "surface": {"color": [0.85, 0.85, 0.8], "specular": 0.3},
     "velluto": [{"settings": {"channels": {
       "Color": {"textureImageName": "stripes", "textureType": "Cylindrical Image Map",
                 "textureAxis": "Y Axis", "textureSize": [1, 2.2, 1],
                 "textureVelocity": [0, 0.05, 0], "compositeMode": "Multiply",
                 "worldCoords": true, "referenceObjectName": "Column"}
     }}}]},
    {"name": "Crate", "shape": "box", "size": [1.1, 1.1, 1.1],
     "position": [1.3, 0.55, -1.9], "rotation": [30, 0, 0],
     "surface": {"color": [0.5, 0.6, 0.7], "specular": 0.2},
     "velluto": [{"settings": {"channels": {
       "Color": {"textureImageName": "bricks", "alphaImageName": "spot",
                 "textureType": "Cubic Image Map", "textureSize": [1.1, 1.1, 1.1],
                 "compositeMode": "Overlay", "worldCoords": true, "referenceObjectName": "Crate"},
       "Luminosity": {"textureImageName": "spot", "textureType": "Cubic Image Map",
                      "textureSize": [1.1, 1.1, 1.1], "textureOpacity": 35,
                      "worldCoords": true, "referenceObjectName": "Crate"}
     }}}]},
    {"name": "Ring", "shape": "mesh", "file": "torus.obj",
     "position": [0.1, 0.9, -0.9], "rotation": [0, -65, 0],
     "surface": {"color": [0.3, 0.5, 0.9], "specular": 0.6, "glossiness": 0.7,
                 "reflectivity": 0.2},
     "velluto": [
       {"settings": {"channels": {
         "Diffuse": {"textureImageName": "marble", "textureType": "Smooth Cubic Image Map",
                     "textureSize": [0.7, 0.7, 0.7], "worldCoords": true, "referenceObjectName": "Ring"}}}},
       {"settings": {
         "channels": {
           "Color": {"textureImageName": "stripes", "textureType": "Smooth Cubic Image Map",
                     "textureSize": [0.5, 0.5, 0.5], "compositeMode": "Screen",
                     "useAlphaSpectrum": true, "spectrumSourceChannel": "Diffuse",
                     "worldCoords": true, "referenceObjectName": "Ring"}},
         "spectra": [{"Color": {"position": [100, 55, 30, 0, 0, 0],
                                "alpha": [255, 255, 0, 0, 0, 0],
                                "active": [1, 1, 1, 0, 0, 0]}}]}}
     ]},
    {"name": "Lamp", "shape": "sphere", "radius": 0.35, "position": [-0.9, 0.35, -2.2],
     "surface": {"color": [1, 1, 1], "diffuse": 0.6, "specular": 0.5},
     "velluto": [{"settings": {
       "channels": {
         "Color": {"ignoreImage": true,
                   "channelEnv": [{"frame": 1, "value": 0}, {"frame": 12, "value": 4}]},
         "Luminosity": {"ignoreImage": true, "fixedValue": 45,
                        "useAlphaSpectrum": true, "spectrumSourceChannel": "Luminosity"}},
       "keyColors": [[255, 60, 40], [255, 200, 40], [60, 220, 90], [40, 140, 255], [200, 60, 255]],
       "spectrumSource": "Chromavale  (MASTER Mode)",
       "spectra": [{"Luminosity": {"position": [100, 0, 0, 0, 0, 0], "alpha": [255, 0, 0, 0, 0, 0],
                                   "active": [1, 1, 0, 0, 0, 0]}}]}}]}
  ]
}
)scene";
    return text;
}

// Answers false with `error` describing the failure, or true once both steps have succeeded.
// `sceneFile` is an output: it keeps its old value if the assets fail, but is already set when
// writing the scene itself fails, so callers should go by the result and not by the path.
bool writeDemo(const std::filesystem::path &folder, std::filesystem::path &sceneFile,
               std::string &error) {
    // Assets come first, so a failure here leaves no new demo.json that refers to images or a mesh
    // which were not written. The message is left to the callee, which receives `error` directly.
    if (!writeDemoAssets(folder, error)) return false;
    sceneFile = folder / "demo.json";
    // Opening for output truncates, so a demo.json already in the folder is replaced, including
    // any edits made to it.
    std::ofstream out(sceneFile);
    out << demoSceneText();
    // Inserting into a stream that failed to open does nothing and leaves it failed, so a missing
    // or read-only folder is caught here without a separate test after opening. The message starts
    // with the full path, to show which file was refused.
    if (!out) {
        error = sceneFile.string() + ": cannot write the demo scene";
        return false;
    }
    return true;
}

}  // namespace render
