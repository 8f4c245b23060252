/*
 * Adds no behaviour of its own; Interact just forwards to Interactable.
 */
#include "game/scrapyard/Scrap.h"

void Scrap::Interact() { Interactable::Interact(); }
