#pragma once
// A halt: fills with waiting passengers when switched on, clears them when switched off, tells
// the scene when the player's vehicle drives in and out, and places passengers who get off.

#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace Veltra {

class QuestPoint : public ve::Component {
public:
    static inline ve::Event<ve::SceneObject*> pointReached;
    static inline ve::Event<ve::SceneObject*> pointLeft;

    void InitPassengersInHalt(int amount);
    void PlacePassengersInHalt(int amount);

    // `number` draws with repetition; none from an empty list.
    template <class T>
    static std::vector<T> GetRandomPassengersFromList(const std::vector<T>& list, int number) {
        std::vector<T> result;
        if (list.empty()) return result;
        const std::vector<T> copy = list;
        while (static_cast<int>(result.size()) < number) {
            result.push_back(copy[static_cast<std::size_t>(ve::random::range(0, static_cast<int>(copy.size())))]);
        }
        return result;
    }

    std::size_t spawnPointCount() const { return spawnPointList.size(); }
    // Passengers waiting here now (those removed this frame still count until its end).
    std::size_t WaitingPassengers() const { return Spawned ? Spawned->childCount() : 0; }
    // Of those, the ones who did not just get off.
    std::size_t PassengersToBoard() const;

    static void describe(ve::TypeBuilder<QuestPoint>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(ve::Collider& other) override;
    void onTriggerExit(ve::Collider& other) override;

private:
    ve::Routine DropPassengers(int amount);
    void PickupHandler(ve::SceneObject* point);
    void ClearPassengers();
    // Places up to `amount` drawn passengers on the spawn points and returns them.
    std::vector<ve::SceneObject*> PlacePassengers(int amount);

    std::vector<ve::ObjectRef> passengerTemplateList;
    ve::ObjectRef spawnPointsGO;
    ve::ObjectRef Spawned;
    std::vector<ve::ObjectRef> spawnPointList;
};

}  // namespace Veltra
