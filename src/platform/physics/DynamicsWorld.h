#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

/// Bullet's discrete dynamics world, stepped the engine's way: one fixed step in equal
/// substeps, with the physics world called before each substep and between each substep's
/// collision detection and its solve (where contacts are read before the solver changes the
/// velocities). No motion states: the physics world reads and writes poses itself.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual void BeforeSubstep(float seconds, int index, int count) = 0;
        virtual void BeforeSolve() = 0;
    };

    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
        btCollisionConfiguration* configuration, Hooks& hooks)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
        , hooks(hooks)
    {
    }

    /// `substeps` substeps of seconds / substeps each.
    void StepFixed(float seconds, int substeps);
    bool InSubstep() const { return inSubstep; }

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    Hooks& hooks;
    bool inSubstep = false;
};

} // namespace engine
