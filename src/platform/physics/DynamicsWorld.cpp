/*
 * Runs a fixed step as equal Bullet substeps, with the hooks called along the way: 0.02 s in 4
 * substeps gives 0.005 s each.
 */
#include "platform/physics/DynamicsWorld.h"

namespace engine {

void DynamicsWorld::StepFixed(float seconds, int substeps)
{
    float substep = seconds / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i) {
        inSubstep = true;
        hooks.BeforeSubstep(substep, i, substeps);
        internalSingleStepSimulation(substep);
        inSubstep = false;
    }
    clearForces();
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    hooks.BeforeSolve();
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

} // namespace engine
