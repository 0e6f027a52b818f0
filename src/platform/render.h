#pragma once
// How an object looks in the scene view: the materials it is painted with. The first material
// covers the object's outline; each further one is laid over its middle, the way a sticker sits
// on a bus's body. Materials found by path are shared, so a texture set on one (a livery) shows
// wherever it is used.

#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }

    static void describe(TypeBuilder<Renderer>& t);

private:
    std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace ve
