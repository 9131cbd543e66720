# Deployment settings of the client. Each is a cache variable so a build can point the app at
# another platform without touching code; the values land in the generated tarvo_build_config.h.

set(TARVO_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "Marketing version shown to the user")
set(TARVO_BUILD_NUMBER "12" CACHE STRING "Build number (an integer)")

set(TARVO_PRODUCTION_APEX_HOST "tarvo.work" CACHE STRING "The platform's production apex host")
set(TARVO_LOCAL_DEV_DOMAIN "localhost" CACHE STRING
    "Parent domain of the local development stack; every sub-name must resolve to loopback")
set(TARVO_DEFAULT_ORG_LABEL "halvern" CACHE STRING "Label of the default organisation")
set(TARVO_DEFAULT_ORG_DOMAIN "halvern.io" CACHE STRING
    "Production parent domain of the default organisation")

set(TARVO_GOOGLE_ACCOUNTS_HOST "accounts.google.com" CACHE STRING "Google's account host")
set(TARVO_GOOGLE_OAUTH_HOST "oauth2.googleapis.com" CACHE STRING "Google's OAuth token host")
set(TARVO_GITHUB_HOST "github.com" CACHE STRING "GitHub's web host")
set(TARVO_GITHUB_API_HOST "api.github.com" CACHE STRING "GitHub's API host")
set(TARVO_MICROSOFT_LOGIN_HOST "login.microsoftonline.com" CACHE STRING
    "Microsoft's identity-platform login host")
set(TARVO_APPLE_SIGNIN_HOST "appleid.apple.com" CACHE STRING "Apple's sign-in host")
set(TARVO_GOOGLE_PARENT_DOMAIN "google.com" CACHE STRING "Google's parent domain")

set(TARVO_ANALYTICS_ORIGIN "https://morvena.tarvo.work" CACHE STRING
    "Origin of the analytics service in production")
set(TARVO_ANALYTICS_DEV_ORIGIN "https://morvena.localhost" CACHE STRING
    "Origin of the analytics service in developer mode (the stand-in serves it)")

set(TARVO_ANALYTICS_ADMIN_ORIGIN "https://admin.morvena.tarvo.work" CACHE STRING
    "Origin of the analytics admin console (its extensions catalogue)")
set(TARVO_HERMES_DOCS_URL "https://hermes-agent.nousresearch.com/docs/user-guide/desktop" CACHE STRING
    "Hermes' desktop user guide, opened when Hermes could not be launched")
set(TARVO_NATIVE_DOCS_URL "https://docs.tarvo.work/desktop/native-integrations" CACHE STRING
    "The native-integrations documentation the hub's docs button copies")

set(TARVO_GOOGLE_CLIENT_ID "" CACHE STRING
    "Client id of the native Google sign-in; empty keeps the browser road")
set(TARVO_GOOGLE_SERVER_CLIENT_ID "" CACHE STRING "Server client id of the native Google sign-in")

configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvo_build_config.h.in
               ${CMAKE_BINARY_DIR}/generated/tarvo_build_config.h @ONLY)
add_library(tarvo_build_config INTERFACE)
target_include_directories(tarvo_build_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
