# Lays the program-owned files into the ready-to-run folder without touching user data.
file(MAKE_DIRECTORY ${DIST})
file(COPY ${PRISTINE}/cwWrk.mdb ${PRISTINE}/cwFrm.mdb DESTINATION ${DIST})
# The presets' report definitions, copied into each new account set.
file(GLOB TEMPLATES ${PRISTINE}/报表定义_*.xlsx)
if(TEMPLATES)
  file(COPY ${TEMPLATES} DESTINATION ${DIST})
endif()
if(NOT EXISTS ${DIST}/cwSys.mdb)
  file(COPY ${PRISTINE}/cwSys.mdb DESTINATION ${DIST})
endif()
if(NOT EXISTS ${DIST}/cw.ini)
  file(WRITE ${DIST}/cw.ini "[general]\nver=82\n")
endif()
# The help texts are compiled into the program; a folder laid here by earlier builds goes.
file(REMOVE_RECURSE ${DIST}/help)
