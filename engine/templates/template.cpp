/*
 * Turns JSON text into a flat list of nodes, builds live objects from that list, and copies live
 * object trees. Parsing resolves type and field names once and keeps pointers to the raw JSON
 * values, which are decoded when objects are made. Building and copying both go in two steps:
 * objects and components are created under an inactive root, then field values are filled in, so a
 * reference can lead to an object that comes later in the tree. The root is activated last. Faults
 * in the content are logged with their place and the rest goes on.
 */
#include "engine/templates/template.h"

#include <new>
#include <unordered_map>

#include "engine/core/bounded_json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// ---- parsing ----------------------------------------------------------------------------------

std::shared_ptr<Template> Template::Parse(std::string name, std::string_view jsonText) {
  std::string why;
  Json root = ParseJsonBounded(jsonText, &why);
  if (root.is_discarded()) {
    LogFault(FaultKind::Template, "Template", "Template " + name + ": not valid JSON (" + why + ")");
    return nullptr;
  }
  return FromJson(std::move(name), std::move(root));
}

std::shared_ptr<Template> Template::FromJson(std::string name, Json root) {
  if (!root.is_object()) {
    LogFault(FaultKind::Template, "Template", "Template " + name + ": the root must be an object");
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->SetName(std::move(name));
  // The JSON moves to its final home before parsing, because the nodes keep pointers into json_
  // that Instantiate reads much later. json_ must not change after ParseNode has run.
  t->json_ = std::move(root);
  t->ParseNode(t->json_, -1, "");
  return t;
}

const std::string& Template::rootName() const {
  // Gives the returned reference something lasting to point at when there are no nodes, as in a
  // default-constructed template.
  static const std::string none;
  return nodes_.empty() ? none : nodes_.front().name;
}

// Logs the fault and keeps the same line in faults_, then returns normally, so the caller decides
// what to skip. The line is moved away once the log has used it.
void Template::Fault(const std::string& place, const std::string& message, SourceLocation where) {
  std::string line = "Template " + name() + ", " + place + ": " + message;
  LogFault(FaultKind::Content, "Template", line, where);
  faults_.push_back(std::move(line));
}

std::string Template::Place(const Node& node) const { return node.path.empty() ? "(root)" : node.path; }

namespace {
// Copies the numbers into out and leaves the slots past v.size() as the caller set them, which is
// how a missing z gets its default: [120, -340] read with 2 to 3 numbers does not touch out[2]. On
// failure out may be partly written, so its content counts when the result is true. out needs room
// for maximum floats.
bool ReadVec(const Json& v, size_t minimum, size_t maximum, float* out, std::string& error) {
  if (!v.is_array() || v.size() < minimum || v.size() > maximum) {
    error = "expected " + std::to_string(minimum) + (minimum == maximum ? "" : " to " + std::to_string(maximum)) +
            " numbers";
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      error = "expected numbers";
      return false;
    }
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace

void Template::ParseRect(const Json& j, Node& node, const std::string& place) {
  if (!j.is_object()) {
    Fault(place + " > rect", "expected an object");
    return;
  }
  // Matters when a "transform" key was read before this one: the key read later decides the kind
  // of the node.
  node.rect = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    std::string err;
    // Fresh zeros for each key, so a number left out of one entry does not take the value from the
    // entry before.
    float f[4] = {0, 0, 0, 0};
    bool ok = true;
    if (key == "anchorMin") {
      if ((ok = ReadVec(*it, 2, 2, f, err))) node.anchorMin = {f[0], f[1]};
    } else if (key == "anchorMax") {
      if ((ok = ReadVec(*it, 2, 2, f, err))) node.anchorMax = {f[0], f[1]};
    } else if (key == "anchors") {
      // ReadVec lets 2 to 4 numbers through, so three are turned down by hand. [0, 0, 1, 1] gives
      // anchorMin (0, 0) and anchorMax (1, 1).
      if ((ok = ReadVec(*it, 2, 4, f, err))) {
        if (it->size() == 2) node.anchorMin = node.anchorMax = {f[0], f[1]};
        else if (it->size() == 4) node.anchorMin = {f[0], f[1]}, node.anchorMax = {f[2], f[3]};
        else ok = false, err = "expected 2 or 4 numbers";
      }
    } else if (key == "pivot") {
      if ((ok = ReadVec(*it, 2, 2, f, err))) node.pivot = {f[0], f[1]};
    } else if (key == "pos" || key == "anchoredPosition") {
      if ((ok = ReadVec(*it, 2, 3, f, err))) node.position = {f[0], f[1], f[2]};
    } else if (key == "size" || key == "sizeDelta") {
      if ((ok = ReadVec(*it, 2, 2, f, err))) node.size = {f[0], f[1]};
    } else if (key == "scale" || key == "localScale") {
      // One plain number scales the three axes alike. In the array form f[2] is set to 1 before
      // the read, so [2, 3] gives (2, 3, 1) and does not flatten z.
      if (it->is_number()) node.scale = {it->get<float>(), it->get<float>(), it->get<float>()};
      else if ((ok = ReadVec(*it, 2, 3, (f[2] = 1, f), err))) node.scale = {f[0], f[1], f[2]};
    } else if (key == "rotation" || key == "localEulerAngles") {
      // 30 and [30] both give (0, 0, 30), a turn about z, while [10, 20] fills x and y and leaves
      // z at 0.
      if (it->is_number()) node.euler = {0, 0, it->get<float>()};
      else if ((ok = ReadVec(*it, 1, 3, f, err)))
        node.euler = it->size() == 1 ? Vector3{0, 0, f[0]} : Vector3{f[0], f[1], f[2]};
    } else {
      Fault(place + " > rect", "unknown key \"" + key + "\"");
      continue;
    }
    if (!ok) Fault(place + " > rect." + key, err);
  }
}

void Template::ParseTransform(const Json& j, Node& node, const std::string& place) {
  if (!j.is_object()) {
    Fault(place + " > transform", "expected an object");
    return;
  }
  // Position, scale and euler go to the same node fields that ParseRect fills; the cleared flag
  // makes ApplyTransform ignore anchors, pivot and size.
  node.rect = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    std::string err;
    float f[3] = {0, 0, 0};
    bool ok = true;
    if (key == "position" || key == "localPosition") {
      if ((ok = ReadVec(*it, 2, 3, f, err))) node.position = {f[0], f[1], f[2]};
    } else if (key == "scale" || key == "localScale") {
      f[2] = 1;
      if (it->is_number()) node.scale = {it->get<float>(), it->get<float>(), it->get<float>()};
      else if ((ok = ReadVec(*it, 2, 3, f, err))) node.scale = {f[0], f[1], f[2]};
    } else if (key == "rotation" || key == "localEulerAngles") {
      if (it->is_number()) node.euler = {0, 0, it->get<float>()};
      else if ((ok = ReadVec(*it, 1, 3, f, err)))
        node.euler = it->size() == 1 ? Vector3{0, 0, f[0]} : Vector3{f[0], f[1], f[2]};
    } else {
      Fault(place + " > transform", "unknown key \"" + key + "\"");
      continue;
    }
    if (!ok) Fault(place + " > transform." + key, err);
  }
}

// Adds one node for j, then calls itself for the children, so a parent's index is always below
// those of its children. The path leaves out the root's name: a Knob in a Door under the root is
// "Door/Knob".
void Template::ParseNode(const Json& j, int parent, const std::string& path) {
  const int index = static_cast<int>(nodes_.size());
  // The node is added before j is checked, so a child that is not an object still takes a slot and
  // is built with default values, though it gets no entry in paths_.
  nodes_.emplace_back();
  {
    Node& node = nodes_.back();
    node.parent = parent;
    node.path = path;
    node.scale = {1, 1, 1};
  }
  const std::string place = path.empty() ? "(root)" : path;
  // Looks the node up by index at each use, since recursive calls grow nodes_ and can move its
  // elements, which would leave a stored reference dangling.
  auto node = [&]() -> Node& { return nodes_[static_cast<size_t>(index)]; };
  if (!j.is_object()) {
    Fault(place, "an object node must be a JSON object");
    return;
  }
  if (j.contains("name")) {
    if (j["name"].is_string()) node().name = j["name"].get<std::string>();
    else Fault(place, "the name must be a text");
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "active") {
      if (it->is_boolean()) node().active = it->get<bool>();
      else Fault(place + " > active", "expected a boolean");
    } else if (key == "tag") {
      if (it->is_string()) node().tag = it->get<std::string>();
      else Fault(place + " > tag", "expected a text");
    } else if (key == "rect") {
      ParseRect(*it, node(), place);
    } else if (key == "transform") {
      ParseTransform(*it, node(), place);
    } else {
      Fault(place, "unknown key \"" + key + "\"");
    }
  }
  // The first node with a path keeps it: with two siblings named Door, a reference to "Door" finds
  // the earlier one.
  if (!paths_.count(path)) paths_.emplace(path, index);

  if (j.contains("components")) {
    const Json& comps = j["components"];
    if (!comps.is_array()) {
      Fault(place + " > components", "expected an array");
    } else {
      for (size_t ci = 0; ci < comps.size(); ++ci) {
        const Json& c = comps[ci];
        const std::string cplace = place + " > components[" + std::to_string(ci) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          Fault(cplace, "a component needs a \"type\"");
          continue;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type) {
          Fault(cplace, "unknown type \"" + typeName + "\"");
          continue;
        }
        // The transform is set from the node's own values in ApplyTransform, so one listed as a
        // component is turned down.
        if (type->typeIndex() == typeid(Transform) || type->typeIndex() == typeid(RectTransform)) {
          Fault(cplace, "the transform is written as \"rect\" or \"transform\" of the object");
          continue;
        }
        if (!type->CanCreate()) {
          Fault(cplace, "the type " + typeName + " cannot be created");
          continue;
        }
        ComponentNode cn;
        cn.type = type;
        cn.label = typeName;
        for (auto it = c.begin(); it != c.end(); ++it) {
          const std::string& key = it.key();
          if (key == "type") continue;
          if (key == "enabled") {
            if (it->is_boolean()) cn.enabled = it->get<bool>() ? 1 : 0;
            else Fault(cplace + " " + typeName + ".enabled", "expected a boolean");
            continue;
          }
          const FieldInfo* field = type->FindField(key);
          if (!field) {
            Fault(cplace + " " + typeName, "unknown field \"" + key + "\"");
            continue;
          }
          // Stores the address of the value inside json_, not a copy. The value is not decoded
          // until Instantiate, so a fault in it is logged then and does not appear in faults().
          cn.fields.push_back({field, &*it});
        }
        node().components.push_back(std::move(cn));
      }
    }
  }
  if (j.contains("children")) {
    const Json& kids = j["children"];
    if (!kids.is_array()) {
      Fault(place + " > children", "expected an array");
      return;
    }
    for (size_t k = 0; k < kids.size(); ++k) {
      const Json& child = kids[k];
      // The fallback is the same as a Node's default name, so the path agrees with the name the
      // child will get.
      std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                  ? child["name"].get<std::string>()
                                  : "GameObject";
      ParseNode(child, index, path.empty() ? childName : path + "/" + childName);
    }
  }
}

// ---- instantiation ----------------------------------------------------------------------------

class TemplateReader final : public ObjectReadContext {
 public:
  // Keeps references to both arguments, so they must outlive the reader. objects runs parallel to
  // the template's nodes_, which lets an index from paths_ pick the object.
  TemplateReader(const Template& t, const std::vector<GameObject*>& objects) : t_(t), objects_(objects) {}
  // Must be called before each field is read. Clearing the suffix also drops segments left behind
  // by a read that threw before popping them.
  void Begin(const std::string& place) {
    place_ = place;
    suffix_.clear();
  }
  void Report(std::string_view message) override {
    ++faults_;
    LogFault(FaultKind::Content, "Template",
             "Template " + t_.name() + ", " + place_ + suffix_ + ": " + std::string(message));
  }
  // A leading slash is optional: "/Door/Knob" and "Door/Knob" find the same object, and "" or "/"
  // finds the root. An unknown path gives null.
  GameObject* FindPath(std::string_view path) override {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto it = t_.paths_.find(std::string(path));
    return it == t_.paths_.end() ? nullptr : objects_[static_cast<size_t>(it->second)];
  }
  // Remembers the old length so that PopPath can cut back to it. Pushing "[2]" and then ".color"
  // marks 0 and 3; one pop resizes the suffix to 3, leaving "[2]".
  void PushPath(std::string_view segment) override {
    marks_.push_back(suffix_.size());
    suffix_ += segment;
  }
  void PopPath() override {
    if (marks_.empty()) return;
    suffix_.resize(marks_.back());
    marks_.pop_back();
  }
  int faults() const { return faults_; }

 private:
  const Template& t_;
  const std::vector<GameObject*>& objects_;
  std::string place_;
  std::string suffix_;
  std::vector<size_t> marks_;
  int faults_ = 0;
};

namespace {
void ApplyTransform(GameObject* go, bool rect, Vector2 amin, Vector2 amax, Vector2 pivot, Vector3 pos, Vector2 size,
                    Vector3 scale, Vector3 euler) {
  if (rect) {
    RectTransform* r = RectTransform::Of(go);
    r->SetAnchorMin(amin);
    r->SetAnchorMax(amax);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition3D(pos);
    r->SetLocalScale(scale);
    // A zero rotation is not written, so the object keeps the one it was created with.
    if (euler != Vector3::zero()) r->SetLocalEulerAngles(euler);
  } else {
    Transform* t = go->transform();
    t->SetLocalPosition(pos);
    t->SetLocalScale(scale);
    if (euler != Vector3::zero()) t->SetLocalEulerAngles(euler);
  }
}
}  // namespace

GameObject* Template::Instantiate(Transform* parent, bool keepWorld) const {
  World& world = World::Require();
  if (nodes_.empty()) return nullptr;
  // Starts as nulls so that the handler at the end can tell whether the root was made. Later
  // objects hang below the root, so destroying it takes them along.
  std::vector<GameObject*> objects(nodes_.size(), nullptr);
  // Index in comps of each node's first component. If the root has 2 components and the next node
  // has 3, the entries begin 0, 2, 5, and component 1 of node 1 is comps[3].
  std::vector<size_t> firstComp(nodes_.size() + 1, 0);
  std::vector<Component*> comps;
  try {
    // Everything is built under an inactive root, so no Awake runs before the references exist.
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      // The parent has a lower index, so its object already exists.
      GameObject* p = n.parent < 0 ? nullptr : objects[static_cast<size_t>(n.parent)];
      GameObject* go = world.CreateGameObject(i == 0 ? n.name + "(Clone)" : n.name, p);
      objects[i] = go;
      // The root is switched off whatever the template says; its real state is applied at the end.
      // Other nodes take theirs at once.
      if (i == 0) go->SetActive(false);
      else if (!n.active) go->SetActive(false);
      if (!n.tag.empty()) go->SetTag(n.tag);
      ApplyTransform(go, n.rect, n.anchorMin, n.anchorMax, n.pivot, n.position, n.size, n.scale, n.euler);
      firstComp[i] = comps.size();
      for (const ComponentNode& cn : n.components) {
        Component* c = cn.type->Create(*go);
        if (cn.enabled >= 0)
          if (auto* b = ComponentAs<Behaviour>(c)) b->SetEnabled(cn.enabled == 1);
        // A null is stored too, because skipping it would shift the positions that firstComp
        // counts on. The second pass steps over it.
        comps.push_back(c);
      }
    }
    TemplateReader reader(*this, objects);
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      for (size_t ci = 0; ci < n.components.size(); ++ci) {
        const ComponentNode& cn = n.components[ci];
        Component* c = comps[firstComp[i] + ci];
        if (!c) continue;
        for (const FieldValue& fv : cn.fields) {
          // Gives reports a place such as "Door/Knob > Image.color".
          reader.Begin(Place(n) + " > " + cn.label + "." + fv.field->name);
          try {
            fv.field->read(*c, *fv.value, reader);
          } catch (const std::bad_alloc&) {
            throw;  // memory, not the template: the copy is not made
          } catch (const std::exception& e) {
            // A value that cannot be read costs this one field; the loop goes on with the next.
            reader.Report(e.what());
          }
        }
      }
    }
    GameObject* root = objects.front();
    // Parenting comes before activation, so components wake up in their final place in the
    // hierarchy. An inactive template root stays inactive.
    if (parent) root->transform()->SetParent(parent, keepWorld);
    if (nodes_.front().active) root->SetActive(true);
    return root;
  } catch (...) {
    // Memory ran short on the way: a copy half made is taken back whole.
    if (objects.front()) DestroyImmediate(objects.front());
    throw;
  }
}

GameObject* Instantiate(const Template& original, Transform* parent, bool keepWorld) {
  return original.Instantiate(parent, keepWorld);
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent, bool keepWorld) {
  if (!original) {
    LogFault(FaultKind::Program, "Instantiate", "Instantiate: the template is missing");
    return nullptr;
  }
  return original->Instantiate(parent, keepWorld);
}

// ---- copies of live objects -------------------------------------------------------------------

namespace {
// Maps originals to their copies while fields are copied. Whatever is not in the map comes back
// unchanged: null, objects outside the copied tree, and components that could not be copied.
class CopyRemap final : public RemapContext {
 public:
  Object* Remap(Object* original) override {
    auto it = map.find(original);
    return it == map.end() ? original : it->second;
  }
  std::unordered_map<Object*, Object*> map;
};

// Filled by the whole CopyTree recursion and used after it: the pairs whose fields are still to be
// copied, and the map that redirects their references.
struct CopyJob {
  std::vector<std::pair<Component*, Component*>> comps;
  CopyRemap remap;
};

// Makes the objects and components of one subtree and records them in job, without copying
// registered fields. The caller must do that afterwards and activate the root, which is left
// inactive.
GameObject* CopyTree(GameObject* original, GameObject* parent, bool isRoot, CopyJob& job) {
  World& world = *original->world();
  GameObject* go = world.CreateGameObject(isRoot ? original->name() + "(Clone)" : original->name(), parent);
  if (isRoot || !original->activeSelf()) go->SetActive(false);
  go->SetTag(original->tag());
  Transform* ot = original->transform();
  Transform* nt = ot->isRect() ? RectTransform::Of(go) : go->transform();
  nt->CopyLocalFrom(*ot);
  // Object and transform are both entered, since a field may refer to either.
  job.remap.map[original] = go;
  job.remap.map[ot] = nt;
  // A local copy of the list, so the loop does not depend on the object's own list while
  // components are being created.
  const std::vector<Component*> originals = original->components();
  for (Component* c : originals) {
    if (c == ot) continue;
    const TypeInfo* type = c->GetTypeInfo();
    if (!type || !type->CanCreate()) {
      LogFault(FaultKind::Content, "Instantiate",
               "Instantiate: the component " + c->TypeName() + " of " + original->Path() +
                   " is not a registered class and is not copied");
      continue;
    }
    Component* copy = type->Create(*go);
    if (!copy) continue;
    // The cast holds because copy was created from the type that c itself reports.
    if (auto* b = ComponentAs<Behaviour>(c)) static_cast<Behaviour*>(copy)->SetEnabled(b->enabled());
    job.remap.map[c] = copy;
    job.comps.emplace_back(c, copy);
  }
  const std::vector<GameObject*> kids = original->children();
  for (GameObject* child : kids) CopyTree(child, go, false, job);
  return go;
}
}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool keepWorld) {
  if (!original) {
    LogFault(FaultKind::Program, "Instantiate", "Instantiate: the original object is missing");
    return nullptr;
  }
  CopyJob job;
  GameObject* root = CopyTree(original, nullptr, true, job);
  // Runs after the whole tree exists, so a field in the first child that refers to the last child
  // already finds its copy in the map.
  for (auto& [src, dst] : job.comps) {
    const TypeInfo* type = src->GetTypeInfo();
    for (const FieldInfo* f : type->AllFields()) f->copy(*src, *dst, job.remap);
  }
  Transform* rt = root->transform();
  // The root has no parent yet, so the original's world scale can be written as a local one: scale
  // 2 under a parent scaled by 3 gives 6. Attaching with true then keeps these world values. The
  // other branch keeps the local values from CopyLocalFrom, now relative to the new parent.
  if (!parent || keepWorld) {
    Transform* ot = original->transform();
    rt->SetRotation(ot->rotation());
    rt->SetLocalScale(ot->lossyScale());
    rt->SetPosition(ot->position());
    if (parent) rt->SetParent(parent, true);
  } else {
    rt->SetParent(parent, false);
  }
  // Looks at the original's own flag, not at its parents, so a copy of an active object under an
  // inactive parent is switched on.
  if (original->activeSelf()) root->SetActive(true);
  return root;
}

Component* InstantiateComponent(Component* original, Transform* parent, bool keepWorld) {
  if (!original || !original->gameObject()) {
    LogFault(FaultKind::Program, "Instantiate", "Instantiate: the original component is missing");
    return nullptr;
  }
  GameObject* go = original->gameObject();
  // The copy's component of the same class at the same place among those of its class.
  int nth = 0;
  // Compares exact classes, so a derived class is not counted. For Image, Button, Image with the
  // last as original, nth becomes 1; the search in the copy then passes the first Image and
  // returns the second.
  for (Component* c : go->components()) {
    if (c == original) break;
    if (typeid(*c) == typeid(*original)) ++nth;
  }
  GameObject* copy = Instantiate(go, parent, keepWorld);
  if (!copy) return nullptr;
  for (Component* c : copy->components())
    if (typeid(*c) == typeid(*original) && nth-- == 0) return c;
  return nullptr;
}

}  // namespace engine
