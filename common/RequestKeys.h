#pragma once

/* The six keys of vando.ini that make a request, each as it is matched (with
 * its equals sign), in the order of a batch line's fields. Plain C, so that the
 * stand-in tool includes it as the programs do; the end-to-end tests and the
 * demo read the quoted keys out of this file. */
#define VANDO_REQUEST_KEYS                                                                                             \
    "scenery_name=", "zoom_level=", "plane_long=", "plane_lat=", "hi_res_textures_threshold_radius_m=",               \
        "low_res_textures_threshold_radius_m="
