# Where a delivered build finds the maker: every address and key compiled into
# the programs, one cache variable each. The defaults point at the maker's
# service run locally (service/, port 8765); a release sets them all, e.g.
#   cmake -B build/win32 ... -DUserServiceAddress=https://www.example.com/WS/userService.asmx
# The addresses the programs read from config.ini (RegedistUserURL, DownINIURL,
# NewsURL) are set in assets/config.ini instead.

set(UserServiceAddress "http://127.0.0.1:8765/WS/userService.asmx" CACHE STRING
    "Address of the online login web service")
set(ServiceNamespaceUri "http://192.168.0.2:1377/WS/" CACHE STRING
    "Namespace of the online login web service (a name only)")
set(AdPageAddress "http://127.0.0.1:8765/views/client/ad.htm" CACHE STRING
    "Advertisement page shown in the main window's web panel")
set(ProductSiteAddress "http://127.0.0.1:8765/" CACHE STRING
    "The product's web site: the tray menu's home page, the updater's question, the about box")

# The product site had a second variable for the tray menu; a build folder
# that set it alone would send the tray menu to another site than the rest.
if(DEFINED MOTAVO_PRODUCT_SITE AND NOT MOTAVO_PRODUCT_SITE STREQUAL "http://127.0.0.1:8765/"
   AND NOT MOTAVO_PRODUCT_SITE STREQUAL ProductSiteAddress)
  message(FATAL_ERROR "MOTAVO_PRODUCT_SITE is now ProductSiteAddress: set that one "
                      "(-DProductSiteAddress=${MOTAVO_PRODUCT_SITE}) and remove the old one "
                      "(-UMOTAVO_PRODUCT_SITE)")
endif()

set(SKIN_PACKAGE_KEY "facadix" CACHE STRING
    "Key of skin packages: seven lower-case letters (the zero byte that ends it is implied)")
if(NOT SKIN_PACKAGE_KEY MATCHES "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
  message(FATAL_ERROR "SKIN_PACKAGE_KEY must be seven lower-case letters")
endif()
