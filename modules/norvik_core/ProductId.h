#pragma once

namespace norvik
{
    /** A product id as numbered in the product catalogue: 94 the KelvoPro X, 130 the KelvoPro XS. */
    using PID_S = int;
}
