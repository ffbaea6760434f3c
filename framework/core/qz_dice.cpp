/*
 * Instantiates the dice template for both tags, matching the header's extern declarations.
 */
#include "framework/core/qz_dice.h"

template class QZDiceOf<QZDiceTag>;
template class QZDiceOf<NDiceTag>;
