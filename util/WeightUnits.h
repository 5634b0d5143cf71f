#ifndef WEIGHTUNITS_H
#define WEIGHTUNITS_H

// Weights are stored in pounds. The pound is defined as 0.45359237 kg, so a
// kilogram is 2.20462262 lb to the precision any scale of a roastery shows;
// every conversion between the two goes through this one factor.
constexpr double PoundsPerKilogram = 2.20462262;

#endif
