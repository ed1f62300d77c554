// Window-placement storage: keeps a form's position, size and state under a registry key of
// the current user, restores them when the form is first shown and saves them when it closes.
#pragma once

#include "forms/Component.h"

namespace rtl {

// Where placements live: a key below HKEY_CURRENT_USER.
class TRegistryStorage : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TRegistryStorage"; }

  // Absolute key path below HKEY_CURRENT_USER ("\Software\...").
  const String& Root() const { return root_; }
  void SetRoot(const String& root) { root_ = root; }

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;

 protected:
  bool IsPlainSetting(const String& name) const override;

 private:
  String root_;
};

class TFormStorage : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TFormStorage"; }

  TRegistryStorage* Storage() const { return storage_; }
  const String& Path() const { return path_; }
  // Ends with a path delimiter; one is added when missing.
  void SetPath(const String& path);
  // The key of the placement: the storage's root, a delimiter, and the path without its
  // trailing delimiter.
  String PlacementKey() const;

  // Restores a stored placement into the owning form; nothing when none is stored.
  void RestorePlacement();
  void SavePlacement();

  void SetProperty(const String& name, const TPropertyValue& value,
                   TDefinitionContext& context) override;
  void Loaded() override;

 protected:
  void BeforeDestruction() override;

 private:
  TRegistryStorage* storage_ = nullptr;
  String path_;
};

}  // namespace rtl
