#pragma once
// Materials: a shader name and named properties. Headless nothing is shaded; every property
// write is recorded so tests can read what the game set.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"

namespace engine {

class Material : public Asset {
 public:
  using Value = std::variant<float, Vector4, Color, std::shared_ptr<Texture>>;
  struct Write {
    std::string property;
    Value value;
  };

  Material() = default;
  explicit Material(std::string shaderName);
  static std::shared_ptr<Material> Create(std::string name, std::string shaderName);
  // An instance copy: same shader and properties, its own from now on, named "<name> (Instance)".
  static std::shared_ptr<Material> Instantiate(const Material& source);
  std::shared_ptr<Material> Clone() const { return Instantiate(*this); }

  const std::string& shaderName() const { return shader_; }
  void SetShaderName(std::string shader) { shader_ = std::move(shader); }
  // Set when this material is an instance copy of another.
  bool isInstance() const { return isInstance_; }

  bool HasProperty(std::string_view name) const;
  // Missing properties, or properties of another kind, read as 0 / zero / white / null.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

  // The main colour ("_Color") and texture ("_MainTex").
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  const std::map<std::string, Value, std::less<>>& properties() const { return properties_; }
  // Every write since creation (or since ClearWrites), oldest first.
  const std::vector<Write>& writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  // When true (the default) writes are recorded; a benchmark may turn it off.
  static void SetRecordWrites(bool record);

  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int q) { renderQueue_ = q; }

 private:
  void Store(std::string_view name, Value value);
  std::string shader_;
  std::map<std::string, Value, std::less<>> properties_;
  std::vector<Write> writes_;
  bool isInstance_ = false;
  int renderQueue_ = -1;
};

}  // namespace engine
