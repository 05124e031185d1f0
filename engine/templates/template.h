#pragma once
// Object templates: a tree of objects written as JSON, turned into live objects by
// Instantiate. The shape of a node:
//   { "name": "Door", "active": true, "tag": "Untagged",
//     "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//               "pos": [120, -340], "size": [180, 320], "scale": [1, 1, 1], "rotation": [0, 0, 0] },
//     (or "transform": { "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z] })
//     "components": [ { "type": "Image", "enabled": true, "color": [1, 1, 1, 1] } ],
//     "children": [ ... ] }
// A node without "transform" gets a RectTransform (centre anchors, 100 x 100 unless given).
// "anchors": [x, y] sets both anchors to one point; "anchors": [minX, minY, maxX, maxY] both.
// "pos" may carry a third number (z); "rotation" with one number turns about z.
// Field values are read by the field's codec: numbers, texts, booleans, enum names, arrays of
// numbers for vectors and colours, arrays, records, {"asset": "bundle/name"},
// {"ref": "path/from/root", "type": "ComponentType"} ("" is the root) and persistent calls.
// Unknown types, fields, keys, paths and methods are reported with the template's name and
// the place inside it; the rest still loads.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/templates/event.h"
#include "engine/templates/references.h"
#include "engine/core/transform.h"

namespace engine {

class Template : public Asset {
 public:
  Template() = default;
  // Its nodes point into its own JSON: a copy would point into the original's.
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // Reads a template; faults are logged (and kept in faults()). Null only when the text is
  // not JSON or its root is not an object.
  static std::shared_ptr<Template> Parse(std::string name, std::string_view jsonText);
  static std::shared_ptr<Template> FromJson(std::string name, Json root);

  // Makes the objects in the current world. The root is named after the template's root
  // plus "(Clone)". With `keepWorld` the root's values are taken as world values, otherwise
  // as values local to `parent`. Awake and OnEnable run, for the active objects, once the
  // whole copy and its references exist.
  GameObject* Instantiate(Transform* parent = nullptr, bool keepWorld = false) const;

  const std::vector<std::string>& faults() const { return faults_; }
  size_t nodeCount() const { return nodes_.size(); }
  const std::string& rootName() const;
  const Json& json() const { return json_; }

 private:
  struct FieldValue {
    const FieldInfo* field;
    const Json* value;
  };
  struct ComponentNode {
    const TypeInfo* type = nullptr;
    int enabled = -1;  // -1: as the class starts
    std::vector<FieldValue> fields;
    std::string label;  // "Image" or "components[2] Image", for reports
  };
  struct Node {
    std::string name = "GameObject";
    std::string tag;
    bool active = true;
    int parent = -1;
    std::string path;  // from the root; "" for the root
    bool rect = true;
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector3 position;  // anchored position (and z) for rects
    Vector2 size{100, 100};
    Vector3 scale{1, 1, 1};
    Vector3 euler;
    std::vector<ComponentNode> components;
  };
  friend class TemplateReader;

  void Fault(const std::string& place, const std::string& message, SourceLocation where = SourceLocation::current());
  void ParseNode(const Json& j, int parent, const std::string& path);
  void ParseRect(const Json& j, Node& node, const std::string& place);
  void ParseTransform(const Json& j, Node& node, const std::string& place);
  std::string Place(const Node& node) const;

  Json json_;
  std::vector<Node> nodes_;  // depth first; a parent comes before its children
  std::unordered_map<std::string, int> paths_;
  std::vector<std::string> faults_;
};

// Copies of templates and live objects. A live copy keeps the original's world values when it
// has no parent or `keepWorld` is set; references between objects of the copied tree point
// into the copy, others stay as they were.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr, bool keepWorld = false);
GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent = nullptr, bool keepWorld = false);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool keepWorld = false);
// Copies the component's object and gives the copy's component.
Component* InstantiateComponent(Component* original, Transform* parent, bool keepWorld);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T* original, Transform* parent = nullptr,
                                                        bool keepWorld = false) {
  return dynamic_cast<T*>(InstantiateComponent(original, parent, keepWorld));
}

}  // namespace engine
