Placeholder file of the stand-in com.murv.client package.
A release build takes the real package through the CMake option MURV_MOD_PACKAGE.
