#include "state/lasting_state.h"

#include "core/drawing_colour.h"
#include "core/store.h"
#include "document/show_document.h"
#include "edit/rotate_xy.h"
#include "figures/figures.h"
#include "interchange/ilda_names.h"
#include "output/effects_engine.h"
#include "edit/undo_history.h"
#include "output/simulator_cache.h"

void ResetLastingState()
{
    ResetStore();
    ShowIldaNames().clear();
    ResetDrawingColour();
    ResetRotateScales();
    ResetFigureState();
    ResetEffectsState();
    ResetUndoHistory();
    ResetSimulatorCache();
    Document().reset(); // after the history: it listens to it again
}
