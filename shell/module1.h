#pragma once

namespace shell {

class Frmmain;

// Reads the effect selected in the list, takes the key off every character and
// puts the code into the code box in one go.
void LoadEffectCode(Frmmain& form);

} // namespace shell
