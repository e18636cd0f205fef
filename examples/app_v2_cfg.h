/* Build configuration of the APP_V2 image. */
#ifndef APP_V2_CFG_H
#define APP_V2_CFG_H

#define _CFGID_VARIANT 2
#define _CFGID_TTNR 0815402117
#define _CFGID_HW_REVISION "C1"

#endif /* APP_V2_CFG_H */
