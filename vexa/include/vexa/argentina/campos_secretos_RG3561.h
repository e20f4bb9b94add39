// Fields that carry a secret in the clear (the printer's format wants them so): the one list that
// the protocols' traces, the document conversion and the program's screens and histories ask.
// Such a value is shown masked, never as it stands.
#pragma once

#include <cstdint>
#include <string_view>

#include <vexa/argentina/campos_configuracion_RG3561.h>

namespace Vexa::Argentina::RG3561::Secretos {

struct CampoSecreto {
  unsigned char Comando;
  bool Respuesta;  // an answer field (else an input field)
  std::uint32_t Campo;
};

inline constexpr CampoSecreto Campos[] = {
    {CMD_CONFIGURAR_SERVIDOR_CORREO, false, ConfigurarServidorCorreo::IN_CLAVE},
    {CMD_CONSULTAR_CONFIGURACION_SERVIDOR_CORREO, true, ConsultarConfiguracionServidorCorreo::OUT_CLAVE},
};

// What a trace shows in place of a secret.
inline constexpr const char* MASCARA = "********";

inline bool EsSecreto(unsigned char comando, bool respuesta, std::uint32_t campo) {
  for (const CampoSecreto& c : Campos)
    if (c.Comando == comando && c.Respuesta == respuesta && c.Campo == campo) return true;
  return false;
}

// The command's input (respuesta false) or answer carries a secret field.
inline bool LlevaSecreto(unsigned char comando, bool respuesta) {
  for (const CampoSecreto& c : Campos)
    if (c.Comando == comando && c.Respuesta == respuesta) return true;
  return false;
}

// The value as a trace may show it.
inline const char* Mostrable(unsigned char comando, bool respuesta, std::uint32_t campo,
                             const char* valor) {
  return EsSecreto(comando, respuesta, campo) && valor != nullptr && *valor != '\0' ? MASCARA : valor;
}
// The same for a value whole, which may begin with a NUL byte.
inline std::string_view Mostrable(unsigned char comando, bool respuesta, std::uint32_t campo,
                                  std::string_view valor) {
  return EsSecreto(comando, respuesta, campo) && !valor.empty() ? MASCARA : valor;
}

}  // namespace Vexa::Argentina::RG3561::Secretos
