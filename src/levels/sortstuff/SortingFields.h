/*
 * Adds one fixed set of template fields to the component builder it is given and returns that
 * builder, so a caller can chain fields of its own; T needs accessible members with these names.
 */
#pragma once
// The template fields both sorting level types share.
#include "levels/sortstuff/SortStuffController.h"
#include "levels/sortstuff/SortStuffTimer.h"
#include "platform/resources/ComponentRegistry.h"

template <typename T>
engine::ComponentTypeBuilder<T>& SortingFields(engine::ComponentTypeBuilder<T>& builder) {
    return builder.Field("LevelQuestion", &T::LevelQuestion)
        .Field("CameraColor", &T::CameraColor)
        .Field("winAnimMoveAmount", &T::winAnimMoveAmount)
        .Field("winAnimMoveDuration", &T::winAnimMoveDuration)
        .Field("timerDuration", &T::timerDuration)
        .Field("timer", &T::timer)
        .Field("slots", &T::slots);
}
