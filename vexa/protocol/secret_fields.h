// Kept for the sources that still include the secret fields by this name.
#pragma once

#include <vexa/argentina/campos_secretos_RG3561.h>
