// The whole field model: its types and dispatching operations (campos_modelo_RG3561.h) and the
// commands' namespaces with their field-number constants, by subject. Each subject header stands
// alone; this one brings them all.
#pragma once

#include <vexa/argentina/campos_modelo_RG3561.h>
#include <vexa/argentina/campos_documento_RG3561.h>
#include <vexa/argentina/campos_cierre_RG3561.h>
#include <vexa/argentina/campos_textos_datos_RG3561.h>
#include <vexa/argentina/campos_equipo_RG3561.h>
#include <vexa/argentina/campos_acumulados_RG3561.h>
#include <vexa/argentina/campos_bajadas_RG3561.h>
#include <vexa/argentina/campos_configuracion_RG3561.h>
#include <vexa/argentina/campos_consultas_RG3561.h>
