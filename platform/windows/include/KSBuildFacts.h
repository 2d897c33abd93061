// Facts of the Windows build that shared code asks by name when it compiles.
#pragma once

// Whether the build offers the functions only the Windows build has (the SQL function).
constexpr bool kBuildOffersWindowsOnlyFunctions = true;
