#pragma once
// Lines of text drawn in a stroke font into a drawing in the show's units.
#include "import/drawing.h"
#include "import/stroke_font.h"

enum class TextAlignment { Left, Centre, Right };

struct TextStyle {
    double size = 2e8;        // show units of one em of the font
    double spacing = 0;       // added between letters, in ems
    double lineSpacing = 1.2; // baseline to baseline, in the font's line heights
    TextAlignment alignment = TextAlignment::Centre;
    PointColour colour = StartColour;
    QPointF centre{0, 0};     // where the middle of the text block goes
};

struct TextDrawing {
    Drawing drawing;
    int missingCharacters = 0; // not in the font (drawn as nothing, with no advance)
};

// Each line laid out from its pen origin along the baseline, then aligned and
// the block centred on style.centre (vertically by its lines' baselines and
// the font's em, so that typing does not make the text jump).
TextDrawing DrawText(const QString& text, const StrokeFont& font, const TextStyle& style);
