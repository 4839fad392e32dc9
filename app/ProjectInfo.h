/*
 * Names and version string the application uses for itself.
 */
#pragma once

namespace ProjectInfo
{
    inline constexpr const char* projectName = "KelvoProX";
    inline constexpr const char* applicationName = "KelvoPro X/XS Tesk";
    inline constexpr const char* versionString = "2.30";
}
