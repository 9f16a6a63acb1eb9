#pragma once

#include <string>

namespace gb {

// Base of every authored data asset (products, items, rules, ...). An asset's name is its id.
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }

 private:
  std::string _name;
};

}  // namespace gb
